#pragma once
// The microphone permission ("android.permission.RECORD_AUDIO"): whether it is granted, and asking
// the system for it at most once per AndroidMicRequestDebounceSeconds of real time and never when
// it is already granted. The answer to the prompt is not reported back; callers ask
// CheckHasMicrophonePermission again later.
//
// Only Android has a runtime permission to ask for. Elsewhere the permission counts as granted,
// so CanRequestMicrophonePermission is false and RequestMicrophonePermission only logs its
// warning. Main thread only.
class PermissionHelper {
public:
    static constexpr float AndroidMicRequestDebounceSeconds = 2.0f;

    PermissionHelper() = delete;

    static bool CheckHasMicrophonePermission();
    static bool CanRequestMicrophonePermission();
    static void RequestMicrophonePermission();

    // Tests only: back to the state at process start (no request made yet).
    static void ResetForTesting();

private:
    // Seconds since start on the engine's real-time clock at the last request. Kept as a double:
    // a float loses milliseconds after a few hours of uptime.
    static double _lastAndroidMicrophoneRequestRealtime;
};
