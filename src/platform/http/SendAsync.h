#pragma once
// Tasks over the polling seam: the task checks IsDone() at once and then once per run of the
// current synchronisation context (on the main thread: once per frame, when the engine calls
// MainThreadContext::RunPending), so it progresses only while that context runs.
//
// Both need a current SynchronizationContext on the calling thread (the request must keep being
// polled on the thread that owns its client); without one the task faults with
// InvalidOperationException. A failed request is not a fault: the task completes with its result.
#include <memory>

#include "platform/http/IHttpClient.h"
#include "platform/tasks/Task.h"

namespace Platform::Http {

// Completes with the request's final result. Abort() the request to end the wait early.
Task<HttpResult> WaitAsync(std::shared_ptr<IHttpRequest> request);

// Sends the request now and completes with its final result; the client must outlive the task.
Task<HttpResult> SendAsync(IHttpClient& client, HttpRequestMessage message);

}  // namespace Platform::Http
