#include "device/PermissionHelper.h"

#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Permission.h"
#include "platform/engine/Time.h"

namespace {
constexpr const char* kMicrophonePermission = "android.permission.RECORD_AUDIO";
// Far enough back that the first request is never held back.
constexpr double kNeverRequested = -1000;
// Readings are nanosecond counts turned into seconds; a request exactly 2.0 s after the last one
// must not be held back by the rounding of that subtraction.
constexpr double kClockTolerance = 1e-6;

bool OnAndroid() {
    return Platform::Engine::Application::platform() == Platform::Engine::RuntimePlatform::Android;
}
}  // namespace

double PermissionHelper::_lastAndroidMicrophoneRequestRealtime = kNeverRequested;

bool PermissionHelper::CheckHasMicrophonePermission() {
    if (!OnAndroid()) return true;
    return Platform::Engine::Permission::HasUserAuthorizedPermission(kMicrophonePermission);
}

bool PermissionHelper::CanRequestMicrophonePermission() {
    if (CheckHasMicrophonePermission()) return false;
    double elapsed = Platform::Engine::Time::realtimeSinceStartup() - _lastAndroidMicrophoneRequestRealtime;
    return elapsed + kClockTolerance >= AndroidMicRequestDebounceSeconds;
}

void PermissionHelper::RequestMicrophonePermission() {
    if (!CanRequestMicrophonePermission()) {
        Platform::Console::LogWarning("RequestMicrophonePermission skipped: no eligible system prompt or debounced.");
        return;
    }
    Platform::Engine::Permission::RequestUserPermission(kMicrophonePermission);
    _lastAndroidMicrophoneRequestRealtime = Platform::Engine::Time::realtimeSinceStartup();
}

void PermissionHelper::ResetForTesting() { _lastAndroidMicrophoneRequestRealtime = kNeverRequested; }
