/*
 * Turns X errors about a destroyed window into a flag. CatchXFailures clears the flag and, the
 * first time a connection exists, installs OnXError, which sets it; XWindowGone reads it.
 */
#include "platform/window/XFailures.h"

#include <X11/Xlib.h>

// GLFW's own connection (declared in glfw3native.h, which also wants the XRandR headers).
extern "C" Display* glfwGetX11Display(void);

namespace Platform::Window {
namespace {

struct XFailureState {
    XErrorHandler previous = nullptr;
    int glxOpcode = -1;
    bool installed = false;
    bool gone = false;
};

XFailureState& State() {
    static XFailureState state;
    return state;
}

int OnXError(Display* display, XErrorEvent* e) {
    auto& s = State();
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->request_code == s.glxOpcode) {
        s.gone = true;
        return 0;
    }
    return s.previous ? s.previous(display, e) : 0;
}

}  // namespace

void CatchXFailures() {
    auto& s = State();
    s.gone = false;
    // Installing twice would save OnXError as its own previous handler, and an unrelated error
    // would then recurse without end.
    if (s.installed) return;
    Display* display = glfwGetX11Display();
    if (!display) return;
    int event = 0, error = 0;
    // The X server assigns GLX's request code, so it is asked for; -1 matches no request.
    if (!XQueryExtension(display, "GLX", &s.glxOpcode, &event, &error)) s.glxOpcode = -1;
    s.previous = XSetErrorHandler(&OnXError);
    s.installed = true;
}

bool XWindowGone() { return State().gone; }

}  // namespace Platform::Window
