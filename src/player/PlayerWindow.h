#pragma once
// The player's windowed mode: a window of the given size is the screen (its whole area the safe
// area) and every engine frame is drawn in it, the GUI over an empty scene. Closing the window
// ends the run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Engine {
class Engine;
}
namespace Platform::Window {
class GameWindow;
}

namespace QvnPlayer {

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowSize&) const = default;
};

// "WIDTHxHEIGHT", both from 1 to 16384 pixels.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

class PlayerWindow {
public:
    // Null with the reason in error when there is no display, or the player was built without one.
    static std::unique_ptr<PlayerWindow> Open(WindowSize size, std::string& error);
    ~PlayerWindow();

    // Runs one engine frame drawn in the window; false, without running it, once the window was
    // closed or is gone.
    bool Frame(Platform::Engine::Engine& engine);
    // True once the window was destroyed from outside.
    bool Gone() const;

    Platform::Window::GameWindow& Window() { return *_window; }

private:
    PlayerWindow() = default;
    std::unique_ptr<Platform::Window::GameWindow> _window;
};

}  // namespace QvnPlayer
