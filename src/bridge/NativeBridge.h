#pragma once
// The string channel to the host. Outbound texts go to the host's Java object through
// receiveMessage, on the main thread in posting order (through the context captured when the
// component woke); inbound texts arrive through the engine's delivery to
// "NativeBridge"/"OnNativeMessage" on the main thread.
#include <memory>
#include <mutex>
#include <string>

#include "bridge/ITransporter.h"
#include "platform/engine/GameObject.h"
#include "platform/java/Java.h"
#include "platform/tasks/SynchronizationContext.h"

namespace Quovina::App::UBridge {

class NativeBridge : public Platform::Engine::Component, public ITransporter<std::string, std::string> {
public:
    static constexpr const char* _gameObjectName = "NativeBridge";
    static constexpr const char* kHostClass = "com.quovina.main.unity.bridge.UnityBridge";

    NativeBridge();

    // Finds or creates the scene object and its component; on Android makes a new host object.
    static std::shared_ptr<NativeBridge> CreateInstance();

    void Awake() override;
    void OnDestroy() override;

    void Send(const std::string& message) override;
    int64_t AddMessageReceived(std::function<void(const std::string&)> handler) override {
        return MessageReceived.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { MessageReceived.Remove(token); }

    // The host's entry point; the engine calls it on the main thread.
    void OnNativeMessage(const std::string& message);

    const Platform::Java::JavaObjectPtr& pluginInstance() const { return _pluginInstance; }
    // The context captured by the last waking component (test hook).
    static Platform::SynchronizationContext* CapturedContext();
    static void ResetCapturedContext();

    LockFreeEvent<std::string> MessageReceived;

private:
    void InitializePlatformSpecific();
    void SendToNative(const std::string& message);

    static std::mutex _lock;
    Platform::Java::JavaObjectPtr _pluginInstance;
};

}  // namespace Quovina::App::UBridge
