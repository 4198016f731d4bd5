/*
 * Opens a GLFW window with an OpenGL context, installs an ImGui backend for the GUI's drawing and
 * text metrics, and puts the earlier ones back when the window goes. Polling events in BeginFrame
 * runs the input callbacks, which find their window through GLFW's user pointer and pass the input
 * to the backend. EndFrame renders the backend's draw data, copies the pixels if capture is on and
 * swaps the buffers. Two flags record how far Open got, so the destructor undoes only what was
 * done.
 */
#include "platform/window/GameWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/GUI.h"
#include "platform/engine/Screen.h"
#include "platform/window/XFailures.h"

namespace Platform::Window {

namespace {

GameWindow* Of(GLFWwindow* w) { return static_cast<GameWindow*>(glfwGetWindowUserPointer(w)); }

// The pointer's place in framebuffer pixels (the screen's), from window coordinates.
Engine::Vector2 Pixels(GLFWwindow* w, double x, double y) {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    // On a scaled display the framebuffer can be larger than the window: with 400 units across 800
    // pixels, x = 100 becomes 200. A window of zero size gets a factor of 1, which avoids dividing
    // by zero.
    double sx = ww > 0 ? static_cast<double>(fw) / ww : 1, sy = wh > 0 ? static_cast<double>(fh) / wh : 1;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

Engine::Vector2 Pointer(GLFWwindow* w) {
    double x = 0, y = 0;
    glfwGetCursorPos(w, &x, &y);
    return Pixels(w, x, y);
}

// Holds the latest message from GLFW's error callback, so that Open can append it to its own
// reason.
std::string& GlfwError() {
    static std::string error;
    return error;
}

}  // namespace

bool Image::WritePpm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fprintf(f, "P6\n%d %d\n255\n", width, height) > 0 &&
              std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    // The file is closed even after a failed write, and the result of closing counts too, because
    // buffered bytes may be written only then.
    return std::fclose(f) == 0 && ok;
}

std::unique_ptr<GameWindow> GameWindow::Open(int32_t width, int32_t height, const std::string& title,
                                             std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window needs a positive size";
        return nullptr;
    }
    // Set before glfwInit, which GLFW allows, so that a failure to initialise leaves a message as
    // well.
    glfwSetErrorCallback([](int, const char* text) { GlfwError() = text ? text : "unknown"; });
    GlfwError().clear();
    // GLFW stays initialised for the rest of the process once it worked: ending it unloads the
    // GL driver, which leaves its own allocations behind as leaks.
    static bool initialised = false;
    if (!initialised && !glfwInit()) {
        error = "no window system: " + GlfwError();
        return nullptr;
    }
    initialised = true;
    CatchXFailures();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        error = "no window with OpenGL: " + GlfwError();
        return nullptr;
    }
    // From here on an early return destroys self, and the destructor releases the window and
    // whatever else exists by then.
    std::unique_ptr<GameWindow> self(new GameWindow());
    self->_window = window;
    glfwSetWindowUserPointer(window, self.get());
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);  // the player paces the frames itself

    self->_gui = std::make_shared<ImGuiBackend>();  // its context is current now
    if (!ImGui_ImplOpenGL3_Init("#version 130")) {
        error = "OpenGL 3 is missing";
        return nullptr;
    }
    self->_rendererReady = true;

    glfwSetCursorPosCallback(window, &GameWindow::OnCursor);
    glfwSetMouseButtonCallback(window, &GameWindow::OnButton);
    glfwSetScrollCallback(window, &GameWindow::OnScroll);
    glfwSetCharCallback(window, &GameWindow::OnChar);
    glfwSetKeyCallback(window, &GameWindow::OnKey);
    self->_previousGui = Engine::GUI::SetBackend(self->_gui);
    // Every layout of the process measures text in the fonts drawn here.
    self->_previousMetrics = Engine::SetTextMetrics(self->_gui);
    self->_installed = true;
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    Engine::Screen::SetResolution(w, h);
    Engine::Screen::SetSafeArea(std::nullopt);
    // The first BeginFrame measures its time step from here, not from the start of GLFW.
    self->_lastTime = glfwGetTime();
    return self;
}

GameWindow::~GameWindow() {
    if (_installed) {
        // Puts back what was there before, unless someone installed another backend since.
        auto current = Engine::GUI::SetBackend(_previousGui);
        if (current != _gui) Engine::GUI::SetBackend(current);
        auto metrics = Engine::SetTextMetrics(_previousMetrics);
        if (metrics != _gui) Engine::SetTextMetrics(metrics);
    }
    if (_rendererReady) {
        // The renderer deletes its GL objects through the current GL context and finds its own
        // state through the current ImGui context, so both are made current first. The window owns
        // the GL context and is therefore destroyed last.
        glfwMakeContextCurrent(_window);
        _gui->MakeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
    }
    _gui.reset();
    if (_window) glfwDestroyWindow(_window);
}

bool GameWindow::CloseRequested() const { return glfwWindowShouldClose(_window); }

bool GameWindow::Gone() const { return XWindowGone(); }

bool GameWindow::BeginFrame() {
    // Runs the input callbacks at the end of this file, so the backend has the new input before
    // its frame opens.
    glfwPollEvents();
    if (Gone() || CloseRequested()) return false;
    int w = 0, h = 0;
    glfwGetFramebufferSize(_window, &w, &h);
    if (w > 0 && h > 0) {  // a minimised window keeps the screen it had
        Engine::Screen::SetResolution(w, h);
        Engine::Screen::SetSafeArea(std::nullopt);
    }
    double now = glfwGetTime();
    _gui->BeginFrame({static_cast<float>(w), static_cast<float>(h)}, static_cast<float>(now - _lastTime));
    _lastTime = now;
    return true;
}

void GameWindow::EndFrame() {
    // The pass may have given the fonts new characters; the frame is rendered with them.
    _gui->MakeCurrent();
    ImGui_ImplOpenGL3_NewFrame();  // makes the renderer's objects the first time
    if (_gui->TakeFontChange()) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImDrawData* data = _gui->EndFrame();
    int w = 0, h = 0;
    glfwGetFramebufferSize(_window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    if (_capture) {
        Image image;
        image.width = w;
        image.height = h;
        image.rgb.resize(static_cast<size_t>(w) * h * 3);
        // Rows are read without padding. The default alignment of 4 would pad a row of 401 pixels
        // from 1203 to 1204 bytes and overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read before the swap, after which the contents of the back buffer are undefined.
        glReadBuffer(GL_BACK);
        std::vector<uint8_t> flipped(image.rgb.size());
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
        size_t row = static_cast<size_t>(w) * 3;
        // With h = 300, row 0 of the image comes from row 299 of what was read.
        for (int y = 0; y < h; ++y)  // OpenGL's rows start at the bottom
            std::copy_n(flipped.data() + (h - 1 - y) * row, row, image.rgb.data() + y * row);
        _lastFrame = std::move(image);
    }
    glfwSwapBuffers(_window);
}

void GameWindow::OnCursor(GLFWwindow* w, double x, double y) { Of(w)->_gui->MouseMove(Pixels(w, x, y)); }

void GameWindow::OnButton(GLFWwindow* w, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    // GLFW's button event carries no position, so the pointer is asked for; anything but a press
    // is a release.
    Of(w)->_gui->MouseButton(action == GLFW_PRESS, Pointer(w));
}

void GameWindow::OnScroll(GLFWwindow* w, double, double dy) { Of(w)->_gui->Wheel(static_cast<float>(dy), Pointer(w)); }

// Typed text arrives here with the keyboard layout already applied; OnKey handles just the keys
// that produce no character event.
void GameWindow::OnChar(GLFWwindow* w, unsigned int codepoint) { Of(w)->_gui->Character(codepoint); }

void GameWindow::OnKey(GLFWwindow* w, int key, int, int action, int) {
    // Repeats count as presses, so a held Backspace keeps acting; releases are dropped.
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    auto& gui = Of(w)->_gui;
    switch (key) {
        case GLFW_KEY_BACKSPACE: gui->KeyPress(ImGuiBackend::Key::Backspace); break;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: gui->KeyPress(ImGuiBackend::Key::Enter); break;
        case GLFW_KEY_ESCAPE: gui->KeyPress(ImGuiBackend::Key::Escape); break;
        default: break;
    }
}

}  // namespace Platform::Window
