#include "platform/engine/Screen.h"

#include <mutex>

namespace Platform::Engine {
namespace {
struct ScreenState {
    std::mutex mutex;
    int32_t width = 1080;
    int32_t height = 1920;
    std::optional<Rect> safeArea;
};
ScreenState& S() {
    static auto* s = new ScreenState();
    return *s;
}
}  // namespace

int32_t Screen::width() {
    std::lock_guard lock(S().mutex);
    return S().width;
}

int32_t Screen::height() {
    std::lock_guard lock(S().mutex);
    return S().height;
}

Rect Screen::safeArea() {
    std::lock_guard lock(S().mutex);
    if (S().safeArea) return *S().safeArea;
    return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}

void Screen::SetResolution(int32_t width, int32_t height) {
    std::lock_guard lock(S().mutex);
    S().width = width;
    S().height = height;
}

void Screen::SetSafeArea(std::optional<Rect> area) {
    std::lock_guard lock(S().mutex);
    S().safeArea = area;
}

void Screen::Reset() {
    std::lock_guard lock(S().mutex);
    S().width = 1080;
    S().height = 1920;
    S().safeArea.reset();
}

}  // namespace Platform::Engine
