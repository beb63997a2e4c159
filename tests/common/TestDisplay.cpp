#include "TestDisplay.h"

#if defined(__linux__)

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr int kStartTimeoutMs = 30000;
/// Display numbers tried, away from the desktop's own (:0 is also where the
/// framework connects when DISPLAY is unset, as other test programs do). Each
/// process starts at its own place in the range so that parallel tests seldom
/// meet; a number in use makes the server exit at once, and the next is tried.
constexpr int kFirstDisplay = 100;
constexpr int kDisplayRange = 900;
constexpr int kAttempts = 32;

/// Atoms of the window-manager protocols that a bare server lacks: the
/// framework looks them up without creating them and then uses them, and the
/// server's error for an atom that does not exist ends the process.
const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
};

/// Waits for the server to write its display number to `fd`, which it does
/// once it accepts clients; false when it exits or stays silent.
bool awaitReady(int fd) {
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
    }
    return false;
}

/// Starts a server for `display` and waits until it is ready: its process,
/// or -1 when it could not start (the number is taken, or no server).
pid_t startServer(const std::string& display) {
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
        return -1;
    }
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string reportFd = std::to_string(report[1]);
    const char* const argv[] = {"Xvfb",     display.c_str(), "-displayfd", reportFd.c_str(),
                                "-noreset", "-nolisten",     "tcp",        "-screen",
                                "0",        "1920x1200x24",  nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server: dies with the test process, keeps the report pipe across
        // exec, and prints nothing.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) {
            _exit(1);
        }
        fcntl(report[1], F_SETFD, 0);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(report[1]);
    if (quiet >= 0) {
        close(quiet);
    }
    const bool ready = pid > 0 && awaitReady(report[0]);
    close(report[0]);
    if (pid > 0 && !ready) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return ready ? pid : -1;
}

/// Creates the atoms; the server keeps them after this client leaves, as it
/// runs with -noreset.
bool createWindowManagerAtoms(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return false;
    }
    constexpr int count = static_cast<int>(std::size(kWindowManagerAtoms));
    Atom atoms[count] = {};
    const Status made =
        XInternAtoms(connection, const_cast<char**>(kWindowManagerAtoms), count, False, atoms);
    XCloseDisplay(connection);
    return made != 0;
}

} // namespace

TestDisplay::TestDisplay(bool wanted) {
    const char* current = std::getenv("DISPLAY");
    const bool haveDisplay = current != nullptr && *current != '\0';
    if (!wanted || haveDisplay) {
        return;
    }
    const int start = static_cast<int>(getpid() % kDisplayRange);
    for (int attempt = 0; attempt < kAttempts && serverPid < 0; ++attempt) {
        std::string display = ":";
        display += std::to_string(kFirstDisplay + (start + attempt) % kDisplayRange);
        serverPid = startServer(display);
        if (serverPid > 0 && createWindowManagerAtoms(display)) {
            setenv("DISPLAY", display.c_str(), 1);
            return;
        }
    }
    std::fprintf(stderr, "TestDisplay: Xvfb did not start (is the package xvfb installed?)\n");
}

TestDisplay::~TestDisplay() {
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
    }
}

#else

TestDisplay::TestDisplay(bool) {}
TestDisplay::~TestDisplay() = default;

#endif
