#include "support/ScriptedHost.h"

#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/json/Value.h"

namespace QvnTest {
namespace {
struct IncomingFrame {
    std::string mid;
    int32_t type = 0;
    std::string command;
    Platform::Json::Value payload;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("mid", &IncomingFrame::mid), Field("type", &IncomingFrame::type),
                               Field("command", &IncomingFrame::command), Field("payload", &IncomingFrame::payload));
    }
};

std::string Quote(const std::string& s) {
    Platform::Json::Writer w;
    w.String(s);
    return w.Take();
}
}  // namespace

HostReply HostReply::Envelope(const std::string& dataJson, int32_t code, std::optional<std::string> errorMsg) {
    HostReply r;
    r.Payload = "{\"code\":" + std::to_string(code) + ",\"errorMsg\":" + (errorMsg ? Quote(*errorMsg) : "null") +
                ",\"data\":" + dataJson + "}";
    return r;
}

HostReply HostReply::Raw(std::string text) {
    HostReply r;
    r.RawText = std::move(text);
    return r;
}

ScriptedHost::ScriptedHost() : _backend(std::make_shared<Platform::Java::ScriptedJavaBackend>()) {
    Platform::Java::ScriptedClass bridge;
    bridge.Methods["receiveMessage"] = [this](Platform::Java::ScriptedObject&, const Platform::Java::JavaArgs& args) {
        Receive(Platform::Java::As<std::string>(args.at(0)));
        return Platform::Java::JavaValue{};
    };
    _backend->RegisterClass("com.quovina.main.unity.bridge.UnityBridge", bridge);
    _scope = std::make_unique<Platform::Java::ScopedJavaBackend>(_backend);
}

ScriptedHost::~ScriptedHost() = default;

void ScriptedHost::On(const std::string& command, Handler handler) {
    std::lock_guard lock(_mutex);
    _handlers[command] = std::move(handler);
}

void ScriptedHost::Reply(const std::string& command, HostReply reply) {
    On(command, [reply](const HostFrame&) { return std::vector<HostReply>{reply}; });
}

void ScriptedHost::ReplyEnvelope(const std::string& command, const std::string& dataJson, int32_t code,
                                 std::optional<std::string> errorMsg) {
    Reply(command, HostReply::Envelope(dataJson, code, std::move(errorMsg)));
}

std::vector<HostFrame> ScriptedHost::Frames() const {
    std::lock_guard lock(_mutex);
    return _frames;
}

std::vector<HostFrame> ScriptedHost::Frames(const std::string& command) const {
    std::vector<HostFrame> out;
    for (auto& f : Frames())
        if (f.Command == command) out.push_back(f);
    return out;
}

void ScriptedHost::ClearFrames() {
    std::lock_guard lock(_mutex);
    _frames.clear();
}

void ScriptedHost::ReleaseHeld() {
    std::vector<std::string> held;
    {
        std::lock_guard lock(_mutex);
        held.swap(_held);
    }
    for (auto& text : held) Deliver(text);
}

void ScriptedHost::Deliver(const std::string& text) {
    Platform::Engine::Engine::SendMessage("NativeBridge", "OnNativeMessage", text);
}

std::string ScriptedHost::BuildReply(const HostFrame& request, const HostReply& reply) {
    if (reply.RawText) return *reply.RawText;
    return "{\"mid\":" + Quote(reply.Mid.value_or(request.Mid)) + ",\"type\":" + std::to_string(reply.Type) +
           ",\"command\":" + Quote(reply.Command.value_or(request.Command)) + ",\"payload\":" + reply.Payload +
           ",\"code\":" + std::to_string(reply.Code) + ",\"timestamp\":1767225600000}";
}

void ScriptedHost::Receive(const std::string& text) {
    HostFrame frame;
    frame.Text = text;
    auto incoming = Platform::Json::Read<IncomingFrame>(text);
    frame.Mid = incoming.mid;
    frame.Type = incoming.type;
    frame.Command = incoming.command;
    frame.Payload = incoming.payload.Text();
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        _frames.push_back(frame);
        auto it = _handlers.find(frame.Command);
        if (it != _handlers.end()) handler = it->second;
    }
    if (!handler || frame.Type != 1) return;
    for (auto& reply : handler(frame)) {
        std::string out = BuildReply(frame, reply);
        if (reply.Held) {
            std::lock_guard lock(_mutex);
            _held.push_back(out);
        } else {
            Deliver(out);
        }
    }
}

}  // namespace QvnTest
