/*
 * Keeps process-wide settings and the pending exit request in one shared state object behind
 * static accessors. The platform, editor flag and frame rate are atomics read without a lock; the
 * identifier, the paths and the exit request share one mutex. String getters return copies made
 * under that lock, so a later setter cannot change a string the caller already holds. An exit
 * request stays readable until it is cleared.
 */
#include "platform/engine/Application.h"

#include <mutex>

namespace Platform::Engine {
namespace {
struct AppState {
    std::mutex mutex;
    std::atomic<RuntimePlatform> platform{RuntimePlatform::Desktop};
    std::atomic<bool> editor{false};
    std::string identifier = "com.quovina.app";
    std::string dataPath, persistentDataPath, streamingAssetsPath;
    std::atomic<int32_t> targetFrameRate{-1};
    std::optional<int32_t> quit;
};
AppState& S() {
    // Created on first use and not deleted, so code that runs during static destruction can still
    // reach it.
    static auto* s = new AppState();
    return *s;
}
}  // namespace

RuntimePlatform Application::platform() { return S().platform.load(); }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
bool Application::isEditor() { return S().editor.load(); }
void Application::SetEditor(bool editor) { S().editor = editor; }
std::string Application::identifier() {
    std::lock_guard lock(S().mutex);
    return S().identifier;
}
void Application::SetIdentifier(std::string id) {
    std::lock_guard lock(S().mutex);
    S().identifier = std::move(id);
}
std::string Application::dataPath() {
    std::lock_guard lock(S().mutex);
    return S().dataPath;
}
std::string Application::persistentDataPath() {
    std::lock_guard lock(S().mutex);
    return S().persistentDataPath;
}
std::string Application::streamingAssetsPath() {
    std::lock_guard lock(S().mutex);
    return S().streamingAssetsPath;
}
void Application::SetPaths(std::string dataPath, std::string persistentDataPath, std::string streamingAssetsPath) {
    std::lock_guard lock(S().mutex);
    S().dataPath = std::move(dataPath);
    S().persistentDataPath = std::move(persistentDataPath);
    S().streamingAssetsPath = std::move(streamingAssetsPath);
}
int32_t Application::targetFrameRate() { return S().targetFrameRate.load(); }
void Application::SetTargetFrameRate(int32_t fps) { S().targetFrameRate = fps; }
void Application::Quit(int32_t exitCode) {
    std::lock_guard lock(S().mutex);
    // The first request wins: Quit(3) followed by Quit(0) leaves 3 until ClearQuit or Reset.
    if (!S().quit) S().quit = exitCode;
}
std::optional<int32_t> Application::QuitRequested() {
    std::lock_guard lock(S().mutex);
    return S().quit;
}
void Application::ClearQuit() {
    std::lock_guard lock(S().mutex);
    S().quit.reset();
}
void Application::Reset() {
    // The atomics change one at a time before the lock is taken; the strings and the exit request
    // then change together under it.
    S().platform = RuntimePlatform::Desktop;
    S().editor = false;
    S().targetFrameRate = -1;
    std::lock_guard lock(S().mutex);
    S().identifier = "com.quovina.app";
    S().dataPath.clear();
    S().persistentDataPath.clear();
    S().streamingAssetsPath.clear();
    S().quit.reset();
}

}  // namespace Platform::Engine
