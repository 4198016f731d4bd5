#pragma once
// Frame and real-time clocks, read from the clock seam (a FakeClock drives them in tests).
#include <cstdint>

namespace Platform::Engine {

class Time {
public:
    static uint64_t frameCount();
    // Seconds since the engine started (or was reset), on the monotonic clock.
    static double realtimeSinceStartup();
    // Seconds the previous frame took, on the monotonic clock.
    static double unscaledDeltaTime();

private:
    friend class Engine;
    static void OnReset();
    static void OnFrame();
};

}  // namespace Platform::Engine
