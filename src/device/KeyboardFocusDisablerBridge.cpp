/*
 * Passes keyboard requests to a Java helper object and turns failures there into log lines instead
 * of exceptions. Each request is described by a constant JavaOp, which Run carries out on the
 * helper that S() fetches on first use. The asynchronous variants first make sure a game object
 * with a reply component exists, arm a completion slot, make the Java call and then wait for a
 * limited time. Replies come in as named messages on that component and complete the matching
 * slot. Helper, remembered keyboard, game object and slots all live in one process-wide
 * BridgeState.
 */
#include "device/KeyboardFocusDisablerBridge.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/base/Console.h"
#include "platform/java/Java.h"
#include "platform/tasks/Timers.h"

using Platform::Console;
using Platform::Task;
using Platform::TaskCompletionSource;
using Platform::Engine::GameObject;
using Platform::Engine::TouchScreenKeyboard;
using Platform::Java::JavaArgs;
using Platform::Java::JavaObjectPtr;
using Platform::Java::JavaValue;

namespace {

// The host's keyboard class lives in the package of the engine's player class.
constexpr const char* kJavaClassName = "UnityCompatibleKeyboardHelper";
// Serves both Find and Create in EnsureBridge, which lets a later call pick up an existing object
// of this name instead of making a second one.
constexpr const char* kBridgeObject = "KeyboardBridgeGO";

// One call on the keyboard object: the Java method, whether it is a static method of the class
// (reached through the object), the line logged on success (also without the object; empty for
// none), and the level and prefix of the failure line.
struct JavaOp {
    // The views refer to string literals, which live for the whole program, so the table owns no
    // memory and can be constexpr.
    std::string_view method;
    bool isStatic;
    std::string_view success;
    Platform::LogLevel failureLevel;
    std::string_view failure;
};

constexpr auto kError = Platform::LogLevel::Error;
constexpr auto kWarning = Platform::LogLevel::Warning;

// clang-format off
constexpr JavaOp kDisableAutoHideUnityCompatible{"disableKeyboardAutoHideUnityCompatible", false, "Unity compatible keyboard lock enabled", kError, "Failed to enable Unity compatible keyboard lock: "};
constexpr JavaOp kEnableAutoHide                {"enableKeyboardAutoHide",                 false, "Keyboard lock disabled",                 kError, "Failed to disable keyboard lock: "};
constexpr JavaOp kDisableAutoHide               {"disableKeyboardAutoHide",                false, "Force keyboard lock enabled",            kError, "Failed to enable force keyboard lock: "};
// The queries carry no success text, so reading a value adds nothing to the log unless it fails.
constexpr JavaOp kGetKeyboardHeight             {"getKeyboardHeight",                      false, "",                                       kError, "Failed to get keyboard height: "};
constexpr JavaOp kGetCachedKeyboardHeight       {"getCachedKeyboardHeight",                false, "",                                       kError, "Failed to get cached keyboard height: "};
constexpr JavaOp kIsKeyboardVisible             {"isKeyboardVisible",                      false, "",                                       kError, "Failed to check keyboard visibility: "};
constexpr JavaOp kHideKeyboard                  {"hideKeyboard",                           true,  "Virtual keyboard hidden",                kError, "Failed to hide keyboard: "};
constexpr JavaOp kShowKeyboard                  {"showKeyboard",                           true,  "Virtual keyboard shown",                 kError, "Failed to show keyboard: "};
// Logged as a warning on failure, unlike the neighbouring operations, which report an error.
constexpr JavaOp kRefreshInputConnection        {"refreshKeyboardInputConnection",         true,  "",                                       kWarning, "refreshKeyboardInputConnection failed on Android: "};
constexpr JavaOp kLockKeyboardPosition          {"lockKeyboardPosition",                   true,  "",                                       kError, "Failed to set keyboard position lock: "};
constexpr JavaOp kMaintainOnFocusLoss           {"enableKeyboardMaintainOnFocusLoss",      true,  "",                                       kError, "Failed to set keyboard maintain on focus loss: "};
constexpr JavaOp kSetAutocapitalizationNone     {"setAutocapitalizationNone",              true,  "",                                       kWarning, "setAutocapitalizationNone failed on Android: "};
constexpr JavaOp kSetThirdPartyKeyboardAllowed  {"setThirdPartyKeyboardAllowed",           true,  "",                                       kWarning, "setThirdPartyKeyboardAllowed failed on Android: "};
// clang-format on

struct BridgeState {
    // Says that initialisation was started, not that it succeeded. After a failure it stays true,
    // so there is no second attempt and Run keeps taking its path without an object.
    bool initialised = false;
    // Null until initialisation succeeds, and null again after it fails; Run checks it before
    // every Java call.
    JavaObjectPtr keyboardHelper;
    KeyboardFocusDisablerBridge::Keyboard touchScreenKeyboard;
    std::shared_ptr<GameObject> bridgeGO;
    std::shared_ptr<KeyboardFocusDisablerBridge::KeyboardBridgeHelper> bridgeHelper;
    // One slot for each kind of reply, empty until first armed. Arming again replaces the source,
    // so a reply completes only the newest one in its slot.
    std::optional<TaskCompletionSource<bool>> tcsEnableAutoHide;
    std::optional<TaskCompletionSource<bool>> tcsDisablePositionLock;
    std::optional<TaskCompletionSource<bool>> tcsEnablePositionLock;
};

// Recursive: a log callback fired during initialisation may use the bridge again.
std::recursive_mutex g_initMutex;

// Hands out the state without initialising it. ResetForTesting depends on this, because going
// through S() could trigger the Java call it wants to avoid.
BridgeState& RawState() {
    static auto* s = new BridgeState();  // holds engine objects; never destroyed at exit
    return *s;
}

void Initialise(BridgeState& s) {
    try {
        JavaValue result = Platform::Java::Jvm::CallStatic(Platform::Java::InPlayerPackage(kJavaClassName), "getInstance");
        // Java's null would leave the bridge without object after a success line.
        JavaObjectPtr instance;
        // A monostate is how Java's null shows up in the variant, so the conversion is skipped and
        // instance stays null for the check below.
        if (!std::holds_alternative<std::monostate>(result)) instance = Platform::Java::As<JavaObjectPtr>(result);
        // Thrown inside the try so that a missing object ends in the same clean-up and log line as
        // a failed call.
        if (!instance) throw Platform::Java::JavaException("getInstance returned null");
        // Stored before the success line is logged, so a log callback that uses the bridge at that
        // point already finds the object.
        s.keyboardHelper = std::move(instance);
        Console::Log("UnityCompatibleKeyboardHelper initialized successfully");
    } catch (const std::exception& e) {
        s.keyboardHelper = nullptr;
        Console::LogError(std::string("Failed to initialize UnityCompatibleKeyboardHelper: ") + e.what());
    } catch (...) {
        s.keyboardHelper = nullptr;
        Console::LogError("Failed to initialize UnityCompatibleKeyboardHelper: unknown failure");
    }
}

// The bridge's state, initialised on first use (once per process).
BridgeState& S() {
    auto& s = RawState();
    // Taken on every call: a second thread arriving during initialisation waits here until it has
    // ended, and does not see a half-prepared helper.
    std::lock_guard lock(g_initMutex);
    if (!s.initialised) {
        // Set before Initialise runs. The mutex lets the same thread back in, so a log callback
        // reaching S() from inside Initialise would otherwise start it again without end.
        s.initialised = true;
        Initialise(s);
    }
    return s;
}

// Knows two outcomes only: a warning for Warning, an error for any other level.
void LogAt(Platform::LogLevel level, const std::string& text) {
    if (level == Platform::LogLevel::Warning)
        Console::LogWarning(text);
    else
        Console::LogError(text);
}

// NoObject is kept apart from Failed because callers may treat it as acceptable:
// DisableKeyboardAutoHideUnityCompatible still remembers its keyboard in that case.
enum class Outcome { NoObject, Done, Failed };

// Runs op with args on the keyboard object and hands its result to use (which may throw, e.g.
// on a result of the wrong type). Logs the op's success line (also when there is no object) or
// its failure line; never throws.
template <class Use>
Outcome Run(const JavaOp& op, const JavaArgs& args, Use&& use) {
    auto& s = S();
    if (!s.keyboardHelper) {
        if (!op.success.empty()) Console::Log(op.success);
        return Outcome::NoObject;
    }
    try {
        std::string method(op.method);
        JavaValue result = op.isStatic ? s.keyboardHelper->CallStatic(method, args) : s.keyboardHelper->Call(method, args);
        // Inside the try on purpose: a result of the wrong type throws here, ends as Failed with
        // the failure line, and leaves the success line unwritten.
        use(result);
    } catch (const std::exception& e) {
        LogAt(op.failureLevel, std::string(op.failure) + e.what());
        return Outcome::Failed;
    } catch (...) {
        LogAt(op.failureLevel, std::string(op.failure) + "unknown failure");
        return Outcome::Failed;
    }
    // Placed after the try, so it is reached only when both the call and the use of its result
    // went through.
    if (!op.success.empty()) Console::Log(op.success);
    return Outcome::Done;
}

// For operations whose result does not matter; whatever Java returns is ignored, and so its type
// cannot cause a failure.
Outcome Run(const JavaOp& op, const JavaArgs& args = {}) {
    return Run(op, args, [](const JavaValue&) {});
}

// Gives 0 when there is no object, when the call fails or when the result is not an int, because
// height is assigned only after the conversion succeeds. Callers cannot tell these cases from a
// real height of 0.
float Height(const JavaOp& op) {
    float height = 0;
    Run(op, {}, [&](const JavaValue& v) { height = static_cast<float>(Platform::Java::As<int32_t>(v)); });
    return height;
}

// Has to run before a Java call that may be answered, so that there is something to receive the
// reply.
void EnsureBridge(BridgeState& s) {
    // An object whose destruction was requested can still count as alive, so both questions are
    // asked before it is reused.
    auto usable = [](const std::shared_ptr<GameObject>& o) { return o && o->IsAlive() && !o->IsDestroyRequested(); };
    if (!usable(s.bridgeGO)) {
        s.bridgeGO = GameObject::Find(kBridgeObject);
        if (!s.bridgeGO) {
            s.bridgeGO = GameObject::Create(kBridgeObject);
            // Keeps the new object across scene changes; otherwise loading a scene would remove
            // it, and replies with it.
            GameObject::DontDestroyOnLoad(s.bridgeGO);
        }
    }
    // A helper left on an object being destroyed would never hear the replies sent to this one.
    if (!Platform::Engine::IsAlive(s.bridgeHelper) || s.bridgeHelper->gameObject() != s.bridgeGO.get()) {
        // An existing helper is taken over first, and one is added only if there is none, so that
        // an object found by name does not end up with two.
        s.bridgeHelper = s.bridgeGO->GetComponent<KeyboardFocusDisablerBridge::KeyboardBridgeHelper>();
        if (!s.bridgeHelper) s.bridgeHelper = s.bridgeGO->AddComponent<KeyboardFocusDisablerBridge::KeyboardBridgeHelper>();
    }
}

// Completes when ack completes or after timeoutMs on the timer seam, whichever is first.
Task<void> AckOrTimeout(std::optional<Task<bool>> ack, int timeoutMs) {
    TaskCompletionSource<void> done;
    // A negative time-out counts as 0: -50 becomes max(-50, 0) = 0.
    const Platform::TimerId timer =
        Platform::Timers::Current().Schedule(std::max(timeoutMs, 0), [done]() mutable { done.TrySetResult(); });
    // An acknowledgement that wins takes its time-out with it: a pending timer counts as work in
    // flight, and the player's end waits for that. After a time-out there is no timer left to cancel.
    if (ack)
        ack->OnCompleted([done, timer]() mutable {
            // TrySetResult reports who came first. If the timer has already completed done, it
            // returns false and the cancel is skipped.
            if (done.TrySetResult()) Platform::Timers::Current().Cancel(timer);
        });
    return done.GetTask();
}

// Must come before the Java call: a reply arriving while that call is still running would
// otherwise meet an empty slot or the source of an earlier request.
Task<bool> Arm(std::optional<TaskCompletionSource<bool>>& slot) {
    slot.emplace();
    return slot->GetTask();
}

// A reply that nobody armed for finds an empty slot and is dropped. A repeated one is harmless
// too, since TrySetResult leaves a completed source as it is.
void Acknowledge(std::optional<TaskCompletionSource<bool>>& slot) {
    if (slot) slot->TrySetResult(true);
}

}  // namespace

// ---- reply object ----

KeyboardFocusDisablerBridge::KeyboardBridgeHelper::KeyboardBridgeHelper() {
    // These names are the contract with the sender of the replies; a message under a different
    // name does not reach the handlers registered here.
    RegisterMessage("OnKeyboardAutoHideEnabled", [this](const std::string& msg) { OnKeyboardAutoHideEnabled(msg); });
    RegisterMessage("OnPositionLockDisabled", [this](const std::string& msg) { OnPositionLockDisabled(msg); });
    RegisterMessage("OnPositionLockEnabled", [this](const std::string& msg) { OnPositionLockEnabled(msg); });
}

// The message text is ignored, as in the two handlers below: its arrival alone is the
// acknowledgement.
void KeyboardFocusDisablerBridge::KeyboardBridgeHelper::OnKeyboardAutoHideEnabled(const std::string&) {
    Acknowledge(S().tcsEnableAutoHide);
}

void KeyboardFocusDisablerBridge::KeyboardBridgeHelper::OnPositionLockDisabled(const std::string&) {
    Acknowledge(S().tcsDisablePositionLock);
}

void KeyboardFocusDisablerBridge::KeyboardBridgeHelper::OnPositionLockEnabled(const std::string&) {
    Acknowledge(S().tcsEnablePositionLock);
}

// ---- synchronous operations ----

void KeyboardFocusDisablerBridge::DisableKeyboardAutoHideUnityCompatible(const Keyboard& keyboard) {
    // The keyboard is remembered after a successful call and also without a helper object. After a
    // failed call the one remembered earlier stays in place.
    if (Run(kDisableAutoHideUnityCompatible) != Outcome::Failed) S().touchScreenKeyboard = keyboard;
}

void KeyboardFocusDisablerBridge::DisableKeyboardAutoHideOnFocusLoss(const Keyboard& keyboard) {
    DisableKeyboardAutoHideUnityCompatible(keyboard);
}

void KeyboardFocusDisablerBridge::EnableKeyboardAutoHide() { Run(kEnableAutoHide); }

void KeyboardFocusDisablerBridge::EnableKeyboardAutoHideOnFocusLoss() {
    EnableKeyboardAutoHide();
    // Forgets the keyboard whatever became of the call above, because that call does not report
    // its outcome.
    S().touchScreenKeyboard = nullptr;
}

void KeyboardFocusDisablerBridge::DisableKeyboardAutoHide() { Run(kDisableAutoHide); }

float KeyboardFocusDisablerBridge::GetKeyboardHeight() { return Height(kGetKeyboardHeight); }

float KeyboardFocusDisablerBridge::GetCachedKeyboardHeight() { return Height(kGetCachedKeyboardHeight); }

bool KeyboardFocusDisablerBridge::IsKeyboardVisible() {
    // Remains false without a helper, after a failed call, or when the result is not a boolean.
    bool visible = false;
    Run(kIsKeyboardVisible, {}, [&](const JavaValue& v) { visible = Platform::Java::As<bool>(v); });
    return visible;
}

void KeyboardFocusDisablerBridge::HideKeyboard() { Run(kHideKeyboard); }

void KeyboardFocusDisablerBridge::ShowKeyboard() { Run(kShowKeyboard); }

void KeyboardFocusDisablerBridge::RefreshKeyboardInputConnection() { Run(kRefreshInputConnection); }

void KeyboardFocusDisablerBridge::LockKeyboardPosition(bool enable) { Run(kLockKeyboardPosition, {enable}); }

void KeyboardFocusDisablerBridge::EnableKeyboardMaintainOnFocusLoss(bool enable) { Run(kMaintainOnFocusLoss, {enable}); }

void KeyboardFocusDisablerBridge::SetAutocapitalizationNone() { Run(kSetAutocapitalizationNone); }

void KeyboardFocusDisablerBridge::SetThirdPartyKeyboardAllowed(bool allowed) {
    Run(kSetThirdPartyKeyboardAllowed, {allowed});
}

void KeyboardFocusDisablerBridge::EnablePositionLockOnFocusLoss() {
    // The two settings are separate Java calls. Run does not throw, so the second is still made
    // when the first fails, and one can change without the other.
    LockKeyboardPosition(true);
    EnableKeyboardMaintainOnFocusLoss(true);
}

void KeyboardFocusDisablerBridge::DisablePositionLockOnFocusLoss() {
    LockKeyboardPosition(false);
    EnableKeyboardMaintainOnFocusLoss(false);
}

void KeyboardFocusDisablerBridge::SetKeyboardPositionLockMode(bool maintainOnFocusLoss, bool lockPosition) {
    // Follows the order of the parameters, the reverse of the two methods above: (true, false)
    // first turns maintaining on, then the lock off.
    EnableKeyboardMaintainOnFocusLoss(maintainOnFocusLoss);
    LockKeyboardPosition(lockPosition);
}

// ---- remembered keyboard ----

void KeyboardFocusDisablerBridge::SetCurrentKeyboard(const Keyboard& keyboard) { S().touchScreenKeyboard = keyboard; }

// Returns the remembered keyboard only while it is visible or has merely lost focus. In any other
// state it is also forgotten, so later calls return null until a keyboard is remembered again.
KeyboardFocusDisablerBridge::Keyboard KeyboardFocusDisablerBridge::GetKeyboardWithAutoHideDisabled() {
    auto& s = S();
    if (!s.touchScreenKeyboard) return nullptr;
    auto status = s.touchScreenKeyboard->status();
    if (status == TouchScreenKeyboard::Status::Visible || status == TouchScreenKeyboard::Status::LostFocus)
        return s.touchScreenKeyboard;
    s.touchScreenKeyboard = nullptr;
    return nullptr;
}

// ---- asynchronous operations ----

Task<void> KeyboardFocusDisablerBridge::EnableKeyboardAutoHideAsync(int timeoutMs) {
    try {
        auto& s = S();
        EnsureBridge(s);
        // Receiver first, then slot, then call: in this order even an immediate reply finds its
        // waiter.
        auto ack = Arm(s.tcsEnableAutoHide);
        EnableKeyboardAutoHide();
        // Acknowledgement and time-out end the wait alike, so the caller does not learn which of
        // them it was.
        co_await AckOrTimeout(ack, timeoutMs);
    } catch (...) {
        // Ends quietly: callers only need to know the step is over.
    }
}

// Same steps as EnableKeyboardAutoHideAsync with a slot of its own. Two Java calls are made, but a
// single OnPositionLockDisabled message ends the wait.
Task<void> KeyboardFocusDisablerBridge::DisablePositionLockOnFocusLossAsync(int timeoutMs) {
    try {
        auto& s = S();
        EnsureBridge(s);
        auto ack = Arm(s.tcsDisablePositionLock);
        DisablePositionLockOnFocusLoss();
        co_await AckOrTimeout(ack, timeoutMs);
    } catch (...) {
    }
}

Task<void> KeyboardFocusDisablerBridge::DisableKeyboardAutoHideUnityCompatibleAsync(Keyboard keyboard, int timeoutMs) {
    try {
        auto& s = S();
        EnsureBridge(s);
        Arm(s.tcsEnablePositionLock);
        DisableKeyboardAutoHideUnityCompatible(keyboard);
        // Without an acknowledgement to watch, only the timer ends this wait, and it is capped at
        // 100 ms: 500 becomes 100, 30 stays 30, and -5 passes through to be raised to 0 by
        // AckOrTimeout.
        co_await AckOrTimeout(std::nullopt, std::min(timeoutMs, 100));
    } catch (...) {
    }
}

void KeyboardFocusDisablerBridge::ResetForTesting() {
    // Uses RawState so that resetting a bridge that was not used yet does not fetch the Java
    // object first.
    auto& s = RawState();
    std::lock_guard lock(g_initMutex);
    // Clears initialised along with everything else, so the next S() fetches the helper anew. Only
    // references are dropped; the game object is not destroyed here, and EnsureBridge can find it
    // again by name.
    s = BridgeState{};
}
