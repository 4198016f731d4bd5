#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <vector>

namespace QvnTest {

namespace {

// A connection to DISPLAY for one request, synced before it closes: whatever it sent has been
// handed to the receiving clients by then.
struct Connection {
    Display* x = XOpenDisplay(nullptr);
    ~Connection() {
        if (!x) return;
        XSync(x, False);
        XCloseDisplay(x);
    }
};

std::vector<Window> TopLevelWindows(Display* x, const std::string& name) {
    std::vector<Window> found;
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return found;
    for (unsigned int i = 0; i < count; ++i) {
        char* title = nullptr;
        if (!XFetchName(x, children[i], &title) || !title) continue;
        if (name == title) found.push_back(children[i]);
        XFree(title);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

bool AskToClose(const std::string& name) {
    Connection c;
    if (!c.x) return false;
    bool asked = false;
    Atom protocols = XInternAtom(c.x, "WM_PROTOCOLS", False);
    Atom remove = XInternAtom(c.x, "WM_DELETE_WINDOW", False);
    for (Window w : TopLevelWindows(c.x, name)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(remove);
        e.xclient.data.l[1] = CurrentTime;
        asked = XSendEvent(c.x, w, False, NoEventMask, &e) != 0 || asked;
    }
    return asked;
}

namespace {

bool HasXTest(Display* x) {
    int event = 0, error = 0, major = 0, minor = 0;
    return x && XTestQueryExtension(x, &event, &error, &major, &minor);
}

// Presses and releases the button at x, y of the only top-level window of this title.
bool PressInWindow(const std::string& name, int x, int y, unsigned int button, int times) {
    Connection c;
    if (!HasXTest(c.x)) return false;
    auto windows = TopLevelWindows(c.x, name);
    if (windows.size() != 1) return false;
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(c.x, windows[0], DefaultRootWindow(c.x), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(c.x, DefaultScreen(c.x), rootX, rootY, CurrentTime);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(c.x, button, True, CurrentTime);
        XTestFakeButtonEvent(c.x, button, False, CurrentTime);
    }
    return true;
}

}  // namespace

bool WaitForWindow(const std::string& name, const std::function<void()>& start, int giveUpMs) {
    Connection c;
    if (!c.x) return false;
    // Watching before the start, so that the window's mapping cannot be missed.
    XSelectInput(c.x, DefaultRootWindow(c.x), SubstructureNotifyMask);
    XSync(c.x, False);
    start();
    pollfd fd{ConnectionNumber(c.x), POLLIN, 0};
    while (true) {
        while (XPending(c.x)) {
            XEvent e;
            XNextEvent(c.x, &e);
            if (e.type != MapNotify) continue;
            char* title = nullptr;
            bool named = XFetchName(c.x, e.xmap.window, &title) && title && name == title;
            if (title) XFree(title);
            if (named) return true;
        }
        if (poll(&fd, 1, giveUpMs) <= 0) return false;
    }
}

bool ClickInWindow(const std::string& name, int x, int y) { return PressInWindow(name, x, y, 1, 1); }

bool DestroyWindow(const std::string& name) {
    Connection c;
    if (!c.x) return false;
    auto windows = TopLevelWindows(c.x, name);
    for (Window w : windows) XDestroyWindow(c.x, w);
    return !windows.empty();
}

bool CaptureWindow(const std::string& name, int& width, int& height, std::vector<unsigned char>& rgb) {
    Connection c;
    if (!c.x) return false;
    auto windows = TopLevelWindows(c.x, name);
    if (windows.size() != 1) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(c.x, windows[0], &a)) return false;
    XImage* image = XGetImage(c.x, windows[0], 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    width = a.width;
    height = a.height;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            out[0] = channel(p, image->red_mask);
            out[1] = channel(p, image->green_mask);
            out[2] = channel(p, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

// The wheel is buttons 4 (up) and 5 (down).
bool WheelInWindow(const std::string& name, int x, int y, int notches) {
    return PressInWindow(name, x, y, notches > 0 ? 4 : 5, notches > 0 ? notches : -notches);
}

bool TypeKeys(const std::string& text) {
    Connection c;
    if (!HasXTest(c.x)) return false;
    for (char ch : text) {
        if ((ch < 'a' || ch > 'z') && ch != ' ') return false;
        KeyCode code = XKeysymToKeycode(c.x, ch == ' ' ? XK_space : XStringToKeysym(std::string(1, ch).c_str()));
        if (!code) return false;
        XTestFakeKeyEvent(c.x, code, True, CurrentTime);
        XTestFakeKeyEvent(c.x, code, False, CurrentTime);
    }
    return true;
}

}  // namespace QvnTest
