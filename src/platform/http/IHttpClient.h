#pragma once
// The HTTP seam. A client starts requests; each request is polled until done, so a caller on the
// main thread checks it once per frame and never blocks.
//
// Threading: a client and all of its requests belong to one thread (in the game, the main
// thread). No call may come from another thread.
#include <memory>

#include "platform/http/HttpRequestMessage.h"
#include "platform/http/HttpResult.h"

namespace Platform::Http {

class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    // True once the result is final. Never blocks; it may advance the transfer.
    virtual bool IsDone() = 0;
    // The result so far; final once IsDone() is true.
    virtual const HttpResult& Result() const = 0;
    // Ends a running request at once as ConnectionError with kRequestAborted; a finished request
    // is left as it is.
    virtual void Abort() = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Starts a request. Failures are never thrown: they show in the request's result.
    // Dropping the returned request before it is done aborts it and releases everything it holds.
    virtual std::shared_ptr<IHttpRequest> Send(HttpRequestMessage message) = 0;
};

}  // namespace Platform::Http
