#include "platform/http/FakeHttpClient.h"

#include <string>

namespace Platform::Http {

FakeReply FakeReply::Ok(std::string body, int64_t status, int pollsBeforeDone) {
    FakeReply reply;
    reply.Result.Outcome = HttpOutcome::Success;
    reply.Result.StatusCode = status;
    reply.Result.DownloadedBytes = body.size();
    reply.Result.Body = std::move(body);
    reply.PollsBeforeDone = pollsBeforeDone;
    return reply;
}

FakeReply FakeReply::Fail(HttpOutcome outcome, std::string error, int64_t status, int pollsBeforeDone) {
    FakeReply reply;
    reply.Result.Outcome = outcome;
    reply.Result.StatusCode = status;
    reply.Result.Error = std::move(error);
    reply.PollsBeforeDone = pollsBeforeDone;
    return reply;
}

FakeHttpRequest::FakeHttpRequest(HttpRequestMessage message, FakeReply reply)
    : _message(std::move(message)), _reply(std::move(reply)) {
    if (_reply.PollsBeforeDone == 0) Complete(_reply.Result);
}

bool FakeHttpRequest::IsDone() {
    ++_polls;
    if (_result.Done) return true;
    if (_reply.PollsBeforeDone != FakeReply::kNever && _polls > _reply.PollsBeforeDone) Complete(_reply.Result);
    return _result.Done;
}

void FakeHttpRequest::Abort() {
    if (_result.Done) return;
    _aborted = true;
    HttpResult aborted;
    aborted.Outcome = HttpOutcome::ConnectionError;
    aborted.Error = kRequestAborted;
    Complete(std::move(aborted));
}

void FakeHttpRequest::Complete(HttpResult result) {
    if (_result.Done) return;
    _result = std::move(result);
    _result.Done = true;
}

std::shared_ptr<IHttpRequest> FakeHttpClient::Send(HttpRequestMessage message) {
    FakeReply reply;
    if (!_queue.empty()) {
        reply = std::move(_queue.front());
        _queue.erase(_queue.begin());
    } else if (_responder) {
        reply = _responder(message);
    } else {
        reply = FakeReply::Fail(HttpOutcome::ConnectionError,
                                "FakeHttpClient: no reply scripted for " + std::string(ToString(message.Method)) + " " + message.Url);
    }
    _requests.push_back(std::make_shared<FakeHttpRequest>(std::move(message), std::move(reply)));
    return _requests.back();
}

}  // namespace Platform::Http
