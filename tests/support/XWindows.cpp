#include "support/XvfbDisplay.h"

#include <X11/Xlib.h>

namespace QvnTest {

bool AskToClose(const std::string& name) {
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool asked = false;
    Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
    Atom remove = XInternAtom(x, "WM_DELETE_WINDOW", False);
    if (XQueryTree(x, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            char* title = nullptr;
            if (!XFetchName(x, children[i], &title) || !title) continue;
            if (name == title) {
                XEvent e{};
                e.xclient.type = ClientMessage;
                e.xclient.window = children[i];
                e.xclient.message_type = protocols;
                e.xclient.format = 32;
                e.xclient.data.l[0] = static_cast<long>(remove);
                e.xclient.data.l[1] = CurrentTime;
                asked = XSendEvent(x, children[i], False, NoEventMask, &e) != 0;
            }
            XFree(title);
        }
        if (children) XFree(children);
    }
    XSync(x, False);
    XCloseDisplay(x);
    return asked;
}

}  // namespace QvnTest
