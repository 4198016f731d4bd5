#pragma once
// Application services: platform, identifier, paths, editor flag, target frame rate and quit.
// The platform is a setting so tests can take the Android paths against scripted Java classes.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Engine {

enum class RuntimePlatform : int32_t { Desktop = 0, Android = 11 };

class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static void SetEditor(bool editor);
    static std::string identifier();
    static void SetIdentifier(std::string id);
    static std::string dataPath();
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static void SetPaths(std::string dataPath, std::string persistentDataPath, std::string streamingAssetsPath);
    static int32_t targetFrameRate();
    static void SetTargetFrameRate(int32_t fps);

    // Asks the player to stop after the current frame with the given exit code.
    static void Quit(int32_t exitCode = 0);
    static std::optional<int32_t> QuitRequested();
    static void ClearQuit();
    // Back to the defaults (desktop, not editor, empty paths, frame rate -1, no quit).
    static void Reset();
};

// Sets the platform for the life of a scope (tests).
class ScopedPlatform {
public:
    explicit ScopedPlatform(RuntimePlatform p) : _previous(Application::platform()) { Application::SetPlatform(p); }
    ~ScopedPlatform() { Application::SetPlatform(_previous); }

private:
    RuntimePlatform _previous;
};

}  // namespace Platform::Engine
