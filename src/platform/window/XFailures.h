#pragma once
// Xlib's own handler ends the process on any failed request. Once another client destroyed the
// window, every request on it fails (window and drawable requests, and GLX's): those failures
// only mark the window gone. Any other one goes to the handler that was there before. Main
// thread only; one window at a time.
namespace Platform::Window {

// Takes over the failures of GLFW's X connection, once for the process (requests on a gone
// window may still fail while it is torn down); a new window starts as not gone. Nothing happens
// without an X connection.
void CatchXFailures();
bool XWindowGone();

}  // namespace Platform::Window
