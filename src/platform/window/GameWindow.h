#pragma once
// A desktop window with an OpenGL context in which the GUI is drawn by ImGuiBackend. The window's
// mouse, wheel and keyboard events go to the backend; its size in pixels is the screen
// (Screen::SetResolution, with the whole window as the safe area) at every frame. While it is
// open, the backend's fonts are the text metrics of every GUI layout.
//
// One frame: BeginFrame (takes the window's events, opens the GUI frame), the engine's frame,
// EndFrame (clears to the background colour, renders the GUI and shows the frame). Main thread
// only; one window at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/ImGuiBackend.h"

struct GLFWwindow;

namespace Platform::Window {

// Pixels of a frame, top row first, three bytes a pixel.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* At(int32_t x, int32_t y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    // Binary PPM (P6).
    bool WritePpm(const std::string& path) const;
};

class GameWindow {
public:
    // A mid grey, so that light and dark text both show over an empty scene.
    static constexpr Color kBackground{0.42f, 0.44f, 0.47f, 1.0f};

    // Opens the window; null with the reason in error when there is no display or no OpenGL.
    static std::unique_ptr<GameWindow> Open(int32_t width, int32_t height, const std::string& title,
                                            std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False once the user asked to close the window, or once it is gone.
    bool BeginFrame();
    void EndFrame();

    bool CloseRequested() const;
    // True once another client destroyed the window: the X requests on it failed (and ended
    // nothing but the window).
    bool Gone() const;
    const std::shared_ptr<ImGuiBackend>& Gui() const { return _gui; }
    // Keeps the pixels of every frame drawn from now on (read back before it is shown).
    void SetCapture(bool capture) { _capture = capture; }
    const Image& LastFrame() const { return _lastFrame; }

private:
    GameWindow() = default;
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnButton(GLFWwindow* w, int button, int action, int mods);
    static void OnScroll(GLFWwindow* w, double dx, double dy);
    static void OnChar(GLFWwindow* w, unsigned int codepoint);
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);

    GLFWwindow* _window = nullptr;
    std::shared_ptr<ImGuiBackend> _gui;
    std::shared_ptr<Engine::IGuiBackend> _previousGui;
    std::shared_ptr<Engine::ITextMetrics> _previousMetrics;
    bool _installed = false;
    bool _rendererReady = false;
    bool _capture = false;
    Image _lastFrame;
    double _lastTime = 0;
};

}  // namespace Platform::Window
