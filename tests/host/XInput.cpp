#include "host/XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace xin {
namespace {

/// Between two events, so that each is taken before the next arrives.
constexpr int kStepMs = 25;
/// After the last event, for what it started to show.
constexpr int kSettleMs = 150;
constexpr int kPumpMs = 5;

/// An Xlib connection of the sending thread's own.
struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

unsigned long SymbolFor(char c) {
    switch (c) {
    case ' ':
        return XK_space;
    case '.':
        return XK_period;
    case '-':
        return XK_minus;
    case '+':
        return XK_plus;
    default:
        return static_cast<unsigned char>(c); // Latin-1 keysyms are the character codes
    }
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// A key as this server's keyboard map gives it, with Shift where the symbol
/// is not on the key's first level.
void SendKey(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) {
        return;
    }
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
}

} // namespace

bool Available() {
    const Connection connection;
    int event = 0, error = 0, major = 0, minor = 0;
    return connection.display != nullptr &&
           XTestQueryExtension(connection.display, &event, &error, &major, &minor) != False;
}

void Settle(int ms) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

Input& Input::MoveTo(juce::Point<int> at) {
    steps_.push_back({Step::Kind::move, at});
    return *this;
}

Input& Input::Press(int button) {
    steps_.push_back({Step::Kind::press, {}, static_cast<unsigned long>(button)});
    return *this;
}

Input& Input::Release(int button) {
    steps_.push_back({Step::Kind::release, {}, static_cast<unsigned long>(button)});
    return *this;
}

Input& Input::Click(juce::Point<int> at, int button) {
    return MoveTo(at).Press(button).Release(button);
}

Input& Input::DoubleClick(juce::Point<int> at) {
    return Click(at).Press().Release();
}

Input& Input::Drag(juce::Point<int> from, juce::Point<int> to, int steps) {
    MoveTo(from).Press();
    for (int i = 1; i <= steps; ++i) {
        MoveTo(from + (to - from) * i / steps);
    }
    return Release();
}

Input& Input::Key(unsigned long keysym) {
    steps_.push_back({Step::Kind::key, {}, keysym});
    return *this;
}

Input& Input::Type(std::string_view text) {
    for (const char c : text) {
        Key(SymbolFor(c));
    }
    return *this;
}

Input& Input::Wait(int ms) {
    steps_.push_back({Step::Kind::wait, {}, static_cast<unsigned long>(ms)});
    return *this;
}

bool Input::Play() {
    std::atomic<bool> done{false};
    std::atomic<bool> reached{false};
    std::thread sender([&] {
        const Connection connection;
        reached = connection.display != nullptr;
        for (const auto& step : steps_) {
            if (!reached) {
                break;
            }
            Display* display = connection.display;
            switch (step.kind) {
            case Step::Kind::move:
                XTestFakeMotionEvent(display, -1, step.at.x, step.at.y, CurrentTime);
                break;
            case Step::Kind::press:
                XTestFakeButtonEvent(display, static_cast<unsigned>(step.value), True, CurrentTime);
                break;
            case Step::Kind::release:
                XTestFakeButtonEvent(display, static_cast<unsigned>(step.value), False, CurrentTime);
                break;
            case Step::Kind::key:
                SendKey(display, step.value);
                break;
            case Step::Kind::wait:
                Pause(static_cast<int>(step.value));
                break;
            }
            XSync(display, False);
            Pause(kStepMs);
        }
        done = true;
    });
    // The windows take the events here, in menus and dialogs nested in this
    // loop as well.
    while (!done) {
        Settle(kPumpMs);
    }
    sender.join();
    Settle(kSettleMs);
    steps_.clear();
    return reached;
}

} // namespace xin
