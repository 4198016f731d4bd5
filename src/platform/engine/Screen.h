#pragma once
// The screen seam: the size of the game view in pixels and its safe area (the part not covered
// by notches and system bars). Both are settings, so tests can give any device's figures.
// Thread-safe.
#include <cstdint>
#include <optional>

#include "platform/engine/Geometry.h"

namespace Platform::Engine {

class Screen {
public:
    static int32_t width();
    static int32_t height();
    // In pixels from the top-left corner; the whole screen unless a safe area was set.
    static Rect safeArea();

    static void SetResolution(int32_t width, int32_t height);
    // Null makes the safe area follow the whole screen again.
    static void SetSafeArea(std::optional<Rect> area);
    // Back to 1080 by 1920 with no safe area of its own.
    static void Reset();
};

}  // namespace Platform::Engine
