/*
 * Parses a window size and runs engine frames inside a native window. QVN_PLAYER_WINDOW selects
 * between two implementations: with it, each engine tick runs between the window's begin and end
 * calls. Without it, Open sets an error and returns null, so callers never get an object to run
 * frames on.
 */
#include "player/PlayerWindow.h"

#include <charconv>

#include "platform/engine/Engine.h"
#ifdef QVN_PLAYER_WINDOW
#include "platform/window/GameWindow.h"
#else
namespace Platform::Window {
// The unique_ptr member needs a complete type where the destructor is defined below, even in a
// build without windows.
class GameWindow {};
}  // namespace Platform::Window
#endif

namespace QvnPlayer {

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    auto number = [](std::string_view digits) -> std::optional<int32_t> {
        int32_t value = 0;
        if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The end check rejects trailing text: "800x600x2" splits at the first x, and parsing
        // "600x2" stops after 600. A number too large for int32_t sets ec.
        if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 16384)
            return std::nullopt;
        return value;
    };
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto width = number(text.substr(0, x));
    auto height = number(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

PlayerWindow::~PlayerWindow() = default;

#ifdef QVN_PLAYER_WINDOW

std::unique_ptr<PlayerWindow> PlayerWindow::Open(WindowSize size, std::string& error) {
    auto window = Platform::Window::GameWindow::Open(size.width, size.height, "qvn_player", error);
    if (!window) return nullptr;
    // std::make_unique cannot reach the private constructor.
    std::unique_ptr<PlayerWindow> self(new PlayerWindow());
    self->_window = std::move(window);
    return self;
}

bool PlayerWindow::Frame(Platform::Engine::Engine& engine) {
    // Returning before Tick keeps engine state from advancing once the window has ended.
    if (!_window->BeginFrame()) return false;
    engine.Tick();
    _window->EndFrame();
    return true;
}

bool PlayerWindow::Gone() const { return _window->Gone(); }

#else

std::unique_ptr<PlayerWindow> PlayerWindow::Open(WindowSize, std::string& error) {
    error = "this player was built without windows (scripts/install-deps.sh installs what they need)";
    return nullptr;
}

bool PlayerWindow::Frame(Platform::Engine::Engine&) { return false; }

bool PlayerWindow::Gone() const { return false; }

#endif

}  // namespace QvnPlayer
