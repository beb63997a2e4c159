#pragma once
/// An X display for the tests that open windows. Where the environment names
/// none (DISPLAY unset or empty), it starts a private virtual X server (Xvfb)
/// on a free display number of its own range, waits until the server accepts
/// clients, points DISPLAY at it and creates the atoms that a window manager
/// would have made (the framework's windows need them), all before the
/// framework starts. The server is stopped when the object goes, and dies
/// with the test process if that is killed. Elsewhere than on Linux it does
/// nothing.

class TestDisplay {
public:
    /// `wanted` false leaves the environment alone (a run that opens no window).
    explicit TestDisplay(bool wanted);
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

private:
    int serverPid = -1; ///< the private server's process, -1 without one
};
