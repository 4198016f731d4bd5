#pragma once
// A virtual X display of the test's own, for tests that open windows: Xvfb on the first free
// display number (Xvfb picks it and tells it through -displayfd), made this process's DISPLAY.
// Without Xvfb the tests are skipped, with the reason printed; under CI (the CI variable set)
// they fail instead, since there they must run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace QvnTest {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

// The path of a program found on PATH, or empty.
inline std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

class XvfbDisplay {
public:
    // Starts a display of this screen size; null with the reason when it cannot.
    static std::unique_ptr<XvfbDisplay> Start(const std::string& screen, std::string& why) {
        std::string xvfb = OnPath("Xvfb");
        if (xvfb.empty()) {
            why = "Xvfb is not installed (scripts/install-deps.sh installs it)";
            return nullptr;
        }
        int fds[2];
        // Closed on exec, so that no other child keeps the pipe open; Xvfb's end is kept for it.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            why = "no pipe";
            return nullptr;
        }
        // Made before the fork: the child of a process with threads only executes.
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                              "tcp", "-noreset", "+extension", "GLX", nullptr};
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed midway takes its display along
            if (fcntl(fds[1], F_SETFD, 0) != 0) _exit(127);
            execv(xvfb.c_str(), const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            why = "no fork";
            return nullptr;
        }
        // Xvfb writes the display number once it accepts clients; the pipe closes if it dies.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        std::unique_ptr<XvfbDisplay> display(new XvfbDisplay(pid));
        if (number.empty()) {
            why = "Xvfb did not start";
            return nullptr;
        }
        display->_name = ":" + number;
        setenv("DISPLAY", display->_name.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        return display;
    }

    ~XvfbDisplay() {
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
    }

    const std::string& Name() const { return _name; }

private:
    explicit XvfbDisplay(pid_t pid) : _pid(pid) {}
    pid_t _pid;
    std::string _name;
};

// The display of this test process: started at the first call, ended at exit; null with the
// reason when there is none.
inline XvfbDisplay* SharedDisplay(std::string& why) {
    static std::string reason;
    static std::unique_ptr<XvfbDisplay> display = XvfbDisplay::Start("1024x1024x24", reason);
    why = reason;
    return display.get();
}

// Input through the X server, as a user gives it (XWindows.cpp; links X11 and Xtst). Each
// returns once the server has handed the events to the window's client.
// Asks every top-level window of this title to close, as a window manager does when the user
// clicks its close button; false when there is none.
bool AskToClose(const std::string& title);
// Runs start and waits until a top-level window of this title is shown; false when none is within
// giveUpMs (a guard against a hang, not a measure).
bool WaitForWindow(const std::string& title, const std::function<void()>& start, int giveUpMs);
// Moves the pointer to x, y in the only top-level window of this title and clicks there.
bool ClickInWindow(const std::string& title, int x, int y);
// Turns the wheel there: positive notches up (towards the start), negative down.
bool WheelInWindow(const std::string& title, int x, int y, int notches);
// Presses and releases the keys of these letters (a to z, and the space bar) on the focused window.
bool TypeKeys(const std::string& letters);
// Destroys every top-level window of this title from this client, as `xdotool windowclose`
// does; false when there is none.
bool DestroyWindow(const std::string& title);
// The pixels the server shows in the only top-level window of this title, top row first, three
// bytes a pixel; false when there is no such window.
bool CaptureWindow(const std::string& title, int& width, int& height, std::vector<unsigned char>& rgb);

// Skips the running test with the reason, or fails it under CI.
#define QVN_NO_WINDOW(why)                                                   \
    do {                                                                     \
        if (::QvnTest::UnderCi()) FAIL() << "windowed tests must run: " << (why); \
        GTEST_SKIP() << (why);                                               \
    } while (0)

}  // namespace QvnTest
