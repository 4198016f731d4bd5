#pragma once
// A scripted IHttpClient for tests of the components that make requests. Every Send is kept, in
// order, with its message. Each request takes its reply from the queue (first in, first out), else
// from the responder, else it fails as ConnectionError naming the unscripted request.
// BodyFilePath, MaxBodyBytes, the time-outs, the low-speed limit and VerifyHostName are recorded,
// not applied.
#include <functional>
#include <memory>
#include <vector>

#include "platform/http/IHttpClient.h"

namespace Platform::Http {

struct FakeReply {
    static constexpr int kNever = -1;
    HttpResult Result;  // Done is set when the request completes
    // How many IsDone() calls answer false before the request completes; 0 completes it at
    // Send; kNever leaves it to Complete() or Abort().
    int PollsBeforeDone = 0;

    static FakeReply Ok(std::string body, int64_t status = 200, int pollsBeforeDone = 0);
    static FakeReply Fail(HttpOutcome outcome, std::string error, int64_t status = 0, int pollsBeforeDone = 0);
};

class FakeHttpRequest final : public IHttpRequest {
public:
    FakeHttpRequest(HttpRequestMessage message, FakeReply reply);

    bool IsDone() override;
    const HttpResult& Result() const override { return _result; }
    void Abort() override;

    const HttpRequestMessage& Message() const { return _message; }
    int Polls() const { return _polls; }  // IsDone() calls so far
    bool Aborted() const { return _aborted; }
    // Completes a pending request with `result` now.
    void Complete(HttpResult result);

private:
    HttpRequestMessage _message;
    FakeReply _reply;
    HttpResult _result;
    int _polls = 0;
    bool _aborted = false;
};

class FakeHttpClient final : public IHttpClient {
public:
    using Responder = std::function<FakeReply(const HttpRequestMessage&)>;

    std::shared_ptr<IHttpRequest> Send(HttpRequestMessage message) override;

    void Enqueue(FakeReply reply) { _queue.push_back(std::move(reply)); }
    void SetResponder(Responder responder) { _responder = std::move(responder); }

    // Every request sent, oldest first.
    const std::vector<std::shared_ptr<FakeHttpRequest>>& Requests() const { return _requests; }
    const FakeHttpRequest& Last() const { return *_requests.back(); }

private:
    std::vector<FakeReply> _queue;
    Responder _responder;
    std::vector<std::shared_ptr<FakeHttpRequest>> _requests;
};

}  // namespace Platform::Http
