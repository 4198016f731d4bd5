#pragma once
// Controls the host's on-screen keyboard beyond what the engine offers (keep it open and in place
// when the input field loses focus, read its height, show and hide it, input options) through the
// host's Java keyboard object, of the class "UnityCompatibleKeyboardHelper" in the package of the
// engine's player class. Its acknowledgements come back on the scene object "KeyboardBridgeGO".
//
// The keyboard object is obtained once, on the first use of the class; when that fails the
// bridge runs without it for the life of the process. No operation throws: Java failures are
// logged and the getters answer 0 or false. Main thread only.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/TouchScreenKeyboard.h"
#include "platform/tasks/Task.h"

class KeyboardFocusDisablerBridge {
public:
    using Keyboard = std::shared_ptr<Platform::Engine::TouchScreenKeyboard>;

    // Receives the keyboard object's acknowledgements on "KeyboardBridgeGO". Each completes the
    // latest wait of its kind that is still pending; the text is ignored.
    class KeyboardBridgeHelper : public Platform::Engine::Component {
    public:
        KeyboardBridgeHelper();
        void OnKeyboardAutoHideEnabled(const std::string& msg);
        void OnPositionLockDisabled(const std::string& msg);
        void OnPositionLockEnabled(const std::string& msg);
    };

    KeyboardFocusDisablerBridge() = delete;

    // Keeps the keyboard open when focus is lost, and remembers it (also without the Java object;
    // not when the call fails).
    static void DisableKeyboardAutoHideUnityCompatible(const Keyboard& keyboard);
    static void DisableKeyboardAutoHideOnFocusLoss(const Keyboard& keyboard);
    static void EnableKeyboardAutoHide();
    // EnableKeyboardAutoHide, then forgets the remembered keyboard.
    static void EnableKeyboardAutoHideOnFocusLoss();
    static void DisableKeyboardAutoHide();

    static float GetKeyboardHeight();
    static float GetCachedKeyboardHeight();
    static bool IsKeyboardVisible();

    static void HideKeyboard();
    static void ShowKeyboard();
    static void RefreshKeyboardInputConnection();
    static void LockKeyboardPosition(bool enable);
    static void EnableKeyboardMaintainOnFocusLoss(bool enable);
    static void SetAutocapitalizationNone();
    static void SetThirdPartyKeyboardAllowed(bool allowed);

    static void EnablePositionLockOnFocusLoss();
    static void DisablePositionLockOnFocusLoss();
    static void SetKeyboardPositionLockMode(bool maintainOnFocusLoss, bool lockPosition);

    static void SetCurrentKeyboard(const Keyboard& keyboard);
    // The remembered keyboard while it is visible or has lost focus; once it is done or cancelled
    // it is forgotten and null is returned.
    static Keyboard GetKeyboardWithAutoHideDisabled();

    // These complete without failure, when the acknowledgement arrives or after timeoutMs on the
    // timer seam, whichever is first; the awaiting code resumes through the context it captured.
    // A negative time-out counts as 0.
    static Platform::Task<void> EnableKeyboardAutoHideAsync(int timeoutMs = 1000);
    static Platform::Task<void> DisablePositionLockOnFocusLossAsync(int timeoutMs = 1000);
    // Waits min(timeoutMs, 100) ms whatever the host does; a later "OnPositionLockEnabled" only
    // completes the armed wait.
    static Platform::Task<void> DisableKeyboardAutoHideUnityCompatibleAsync(Keyboard keyboard, int timeoutMs = 1000);

    // Tests only: forgets the keyboard object, the reply object, the waits and the remembered
    // keyboard, so that the next use initialises again.
    static void ResetForTesting();
};
