/*
 * Carries texts between the program and a Java host object by way of a scene component.
 * CreateInstance supplies the component and its host object, and Awake stores the current
 * synchronization context in a process-wide pointer. Send posts through that context, or calls the
 * host directly while none is captured. Inbound texts enter at OnNativeMessage and go on to the
 * MessageReceived handlers.
 */
#include "bridge/NativeBridge.h"

#include <atomic>

#include "bridge/ULog.h"
#include "bridge/Version.h"
#include "platform/engine/Application.h"

namespace Quovina::App::UBridge {

using Platform::Engine::Application;
using Platform::Engine::GameObject;
using Platform::Engine::RuntimePlatform;

std::mutex NativeBridge::_lock;

namespace {
// Shared by all instances: the last Awake wins. Atomic because Send may run on a thread other than
// the one that woke the component.
std::atomic<Platform::SynchronizationContext*> g_context{nullptr};
}

NativeBridge::NativeBridge() {
    RegisterMessage("OnNativeMessage", [this](const std::string& text) { OnNativeMessage(text); });
}

Platform::SynchronizationContext* NativeBridge::CapturedContext() { return g_context.load(); }
void NativeBridge::ResetCapturedContext() { g_context = nullptr; }

std::shared_ptr<NativeBridge> NativeBridge::CreateInstance() {
    std::lock_guard lock(_lock);
    auto object = GameObject::Find(_gameObjectName);
    if (!object) {
        object = GameObject::Create(_gameObjectName);
        GameObject::DontDestroyOnLoad(object);
    }
    auto bridge = object->GetComponent<NativeBridge>();
    if (!bridge) bridge = object->AddComponent<NativeBridge>();
    // Runs for a component that was found as well, so on Android each call replaces the host
    // object.
    bridge->InitializePlatformSpecific();
    return bridge;
}

void NativeBridge::InitializePlatformSpecific() {
    if (Application::platform() == RuntimePlatform::Android) _pluginInstance = Platform::Java::Jvm::New(kHostClass);
}

void NativeBridge::Awake() {
    g_context = Platform::SynchronizationContext::Current();
    ULog::D("NativeBridge Awake " + std::string(kVersion));
}

void NativeBridge::OnDestroy() { ULog::D("NativeBridge Destroy"); }

void NativeBridge::Send(const std::string& message) {
    // Loaded once, so the null test and the Post see the same pointer even if it is reset in
    // between.
    auto* context = g_context.load();
    if (!context) {
        SendToNative(message);
        return;
    }
    // The posted handover keeps this component alive until it has run.
    auto self = std::static_pointer_cast<NativeBridge>(shared_from_this());
    context->Post([self, message] { self->SendToNative(message); });
}

void NativeBridge::SendToNative(const std::string& message) {
    // Comes before the null check because off Android no host object is ever made; the text is
    // dropped there without an error.
    if (Application::platform() != RuntimePlatform::Android) return;
    if (!_pluginInstance) throw Platform::InvalidOperationException("The host bridge object was not created");
    _pluginInstance->Call("receiveMessage", {message});
}

void NativeBridge::OnNativeMessage(const std::string& message) {
    // The console masks the token values of the text.
    ULog::D("Received from native: " + message);
    if (MessageReceived.HasHandlers()) MessageReceived.Raise(message);
}

}  // namespace Quovina::App::UBridge
