#pragma once
// A scripted host application for tests and demos. It registers the host's bridge class
// "com.quovina.main.unity.bridge.UnityBridge" with a scripted Java backend: receiveMessage records
// every frame and answers through the engine's message delivery to "NativeBridge"/"OnNativeMessage",
// as the real host does. Replies are delivered at the next engine frame.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/java/Java.h"

namespace QvnTest {

struct HostFrame {
    std::string Text;     // the frame exactly as the host received it
    std::string Mid;
    int32_t Type = 0;
    std::string Command;
    std::string Payload;  // compact JSON text of the payload ("null" when absent)
};

struct HostReply {
    std::string Payload = "null";        // raw JSON text of the reply's payload
    int32_t Code = 0;                    // the frame's "code"
    int32_t Type = 2;                    // the frame's "type"
    std::optional<std::string> Mid;      // defaults to the request's id
    std::optional<std::string> Command;  // defaults to the request's command
    bool Held = false;                   // kept back until ReleaseHeld()
    std::optional<std::string> RawText;  // sent as it is instead of a built frame

    // A "biz." result envelope {"code","errorMsg","data"} as the payload.
    static HostReply Envelope(const std::string& dataJson, int32_t code = 0,
                              std::optional<std::string> errorMsg = std::nullopt);
    static HostReply Raw(std::string text);
};

class ScriptedHost {
public:
    using Handler = std::function<std::vector<HostReply>(const HostFrame&)>;

    // Installs a scripted Java backend holding the bridge class (use Backend() to add classes).
    ScriptedHost();
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    std::shared_ptr<Platform::Java::ScriptedJavaBackend> Backend() const { return _backend; }

    // Frames of a command are answered by its handler; commands without one are never answered.
    void On(const std::string& command, Handler handler);
    void Reply(const std::string& command, HostReply reply);  // the same reply every time
    void ReplyEnvelope(const std::string& command, const std::string& dataJson, int32_t code = 0,
                       std::optional<std::string> errorMsg = std::nullopt);

    std::vector<HostFrame> Frames() const;
    std::vector<HostFrame> Frames(const std::string& command) const;
    void ClearFrames();
    // Delivers the replies that were held back.
    void ReleaseHeld();
    // Sends a text to the game on the host's own initiative.
    static void Deliver(const std::string& text);
    static std::string BuildReply(const HostFrame& request, const HostReply& reply);

private:
    void Receive(const std::string& text);

    std::shared_ptr<Platform::Java::ScriptedJavaBackend> _backend;
    std::unique_ptr<Platform::Java::ScopedJavaBackend> _scope;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _handlers;
    std::vector<HostFrame> _frames;
    std::vector<std::string> _held;
};

}  // namespace QvnTest
