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

/// Atoms of the window-manager protocols that a bare server lacks: the
/// framework looks them up without creating them and then uses them, and the
/// server's error for an atom that does not exist ends the process.
const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
};

/// Reads the display number the server writes to `fd` once it accepts
/// clients; empty when it exits or stays silent.
std::string readDisplayNumber(int fd) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
    return {};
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
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "TestDisplay: no pipe for Xvfb\n");
        return;
    }
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string reportFd = std::to_string(report[1]);
    const char* const argv[] = {"Xvfb",    "-displayfd", reportFd.c_str(), "-noreset", "-nolisten", "tcp",
                                "-screen", "0",          "1280x1024x24",   nullptr};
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
    if (pid < 0) {
        close(report[0]);
        std::fprintf(stderr, "TestDisplay: cannot start Xvfb\n");
        return;
    }
    serverPid = pid;
    const std::string number = readDisplayNumber(report[0]);
    close(report[0]);
    const std::string display = ":" + number;
    if (number.empty() || !createWindowManagerAtoms(display)) {
        std::fprintf(stderr, "TestDisplay: Xvfb did not start (is the package xvfb installed?)\n");
        return;
    }
    setenv("DISPLAY", display.c_str(), 1);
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
