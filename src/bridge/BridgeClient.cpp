#include "bridge/BridgeClient.h"

#include <initializer_list>
#include <string_view>

#include "bridge/ApiRsp.h"
#include "bridge/ULog.h"
#include "platform/base/Clock.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

BridgeClient::BridgeClient(std::shared_ptr<TypeMapper> mapper, std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter)
    : _callerCenter(CallerCenter::Create(std::move(transporter))),
      _callIdGenerator(std::make_shared<IdGenerator>(0)),
      _mapper(std::move(mapper)) {}

namespace {
// A log line in one allocation: two of them are written for every call.
std::string Line(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string line;
    line.reserve(size);
    for (std::string_view p : parts) line.append(p);
    return line;
}

std::string PayloadText(const Platform::Json::Boxed& payload) {
    if (!payload.Has()) return {};
    if (const auto* s = payload.Get<std::string>()) return *s;
    try {
        Platform::Json::Writer w;
        payload.WriteTo(w);
        return w.Take();
    } catch (...) {
        return {};
    }
}

// Every value is a plain value: a payload read as some record answers a plain-value call as the
// JSON value it was read from. Empty when it cannot be written again.
Platform::Json::Boxed AsPlainValue(const Platform::Json::Boxed& payload) {
    try {
        Platform::Json::Writer w;
        payload.WriteTo(w);
        return Platform::Json::Boxed::Of(Platform::Json::Value::Parse(w.Text()));
    } catch (...) {
        return {};
    }
}
}  // namespace

Platform::Task<Platform::Json::Boxed> BridgeClient::CallBoxed(std::string method, Platform::Json::Boxed args,
                                                              const Platform::Json::TypeInfo& requestType,
                                                              const Platform::Json::TypeInfo& replyType) {
    _mapper->Register(method, requestType, replyType);
    int64_t timestamp = Platform::Clock::UtcNowMilliseconds();
    ReqMsg frame;
    frame.Mid = _callIdGenerator->GetNextId(timestamp);
    frame.Command = method;
    frame.TimeStamp = timestamp;
    frame.Type = MsgType::Call;
    frame.Payload = std::move(args);
    ULog::D(Line({"Send: ", method, " | ID: ", frame.Mid}));
    // The call may outlive this client (a facade that built a new chain, a dropped service):
    // after the await it touches only what its frame holds.
    std::shared_ptr<TypeMapper> mapper = _mapper;

    RspMsg reply;
    try {
        Platform::Task<RspMsg> call = _callerCenter->Call(frame);
        reply = co_await std::move(call);
    } catch (const ApiException&) {
        throw;
    } catch (...) {
        std::string message = Platform::MessageOf(std::current_exception());
        ULog::E("id " + frame.Mid + " Call failed: " + method + " | Error: " + message);
        throw ApiException(1, "Call failed: " + message);
    }
    static const std::string kNoMid;
    const std::string& replyMid = reply.Mid ? *reply.Mid : kNoMid;
    if (reply.Code != MsgCode::Success) {
        std::string code = ToString(reply.Code);
        ULog::E("id " + replyMid + " Failed: " + method + " | Code: " + code);
        throw ApiException(1, "error " + code);
    }
    // The reply's own command decided its payload type, which may not be the one this call wants.
    if (reply.Payload.Has() && replyType == Platform::Json::PlainValueType() && reply.Payload.Type() != *replyType.Type) {
        if (auto plain = AsPlainValue(reply.Payload); plain.Has()) reply.Payload = std::move(plain);
    }
    if (reply.Payload.Has() && reply.Payload.Type() == *replyType.Type) {
        ULog::D(Line({"id ", replyMid, " Success: ", method}));
        co_return std::move(reply.Payload);
    }
    std::string got;
    if (reply.Payload.Has())
        got = std::string(Platform::ShortTypeName(mapper->GetTypeDecode(reply.Command).Name));
    ULog::E("Type mismatch: " + method + " | Expected: " + std::string(Platform::ShortTypeName(replyType.Name)) +
            " | Got: " + got);
    throw ApiException(1, "error type not match " + PayloadText(reply.Payload));
}

void BridgeClient::PushBoxed(std::string method, Platform::Json::Boxed args) {
    int64_t timestamp = Platform::Clock::UtcNowMilliseconds();
    ReqMsg frame;
    frame.Mid = _callIdGenerator->GetNextId(timestamp);
    frame.Command = std::move(method);
    frame.TimeStamp = timestamp;
    frame.Type = MsgType::OneWay;
    frame.Payload = std::move(args);
    _callerCenter->CallOneWay(frame);
}

}  // namespace Quovina::App::UBridge
