#include "platform/http/SendAsync.h"

#include "platform/base/Exception.h"

namespace Platform::Http {
namespace {

constexpr const char* kNeedsContext = "Waiting for an HTTP request needs a synchronization context on this thread.";

}  // namespace

Task<HttpResult> WaitAsync(std::shared_ptr<IHttpRequest> request) {
    // Without a context Yield() would resume on the pool and poll the client from other threads.
    if (!SynchronizationContext::Current()) throw InvalidOperationException(kNeedsContext);
    while (!request->IsDone()) co_await Yield();
    co_return request->Result();
}

Task<HttpResult> SendAsync(IHttpClient& client, HttpRequestMessage message) {
    // Checked before sending, so that nothing is started that could never be polled.
    if (!SynchronizationContext::Current())
        return Task<HttpResult>::FromException(InvalidOperationException(kNeedsContext));
    return WaitAsync(client.Send(std::move(message)));
}

}  // namespace Platform::Http
