#include "host/XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <X11/Xutil.h>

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

/// Each shown top-level window with its title, as the display has them
/// (without a window manager, the root window's children are the programs'
/// own windows).
template <typename Visit>
void ForEachShownWindow(Display* display, Visit visit) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        // The framework stores titles as UTF-8, which XFetchName does not return.
        XTextProperty name{};
        const bool named = XGetWMName(display, children[i], &name) != 0 && name.value != nullptr;
        const std::string_view title =
            named ? std::string_view(reinterpret_cast<const char*>(name.value), name.nitems)
                  : std::string_view();
        visit(title, juce::Rectangle<int>(attributes.x, attributes.y, attributes.width, attributes.height));
        if (name.value != nullptr) {
            XFree(name.value);
        }
    }
    XFree(children);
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

juce::Rectangle<int> WindowNamed(std::string_view title) {
    const Connection connection;
    juce::Rectangle<int> found;
    if (connection.display != nullptr) {
        ForEachShownWindow(connection.display, [&](std::string_view name, juce::Rectangle<int> area) {
            if (name == title) {
                found = area;
            }
        });
    }
    return found;
}

juce::Rectangle<int> ShownArea() {
    const Connection connection;
    juce::Rectangle<int> shown;
    if (connection.display != nullptr) {
        ForEachShownWindow(connection.display, [&](std::string_view, juce::Rectangle<int> area) {
            shown = shown.isEmpty() ? area : shown.getUnion(area);
        });
    }
    return shown;
}

Input& Input::MoveTo(juce::Point<int> at) {
    steps_.push_back({.kind = Step::Kind::move, .at = at});
    return *this;
}

Input& Input::MoveTo(Where where) {
    steps_.push_back({.kind = Step::Kind::move, .where = std::move(where)});
    return *this;
}

Input& Input::Press(int button) {
    steps_.push_back({.kind = Step::Kind::press, .value = static_cast<unsigned long>(button)});
    return *this;
}

Input& Input::Release(int button) {
    steps_.push_back({.kind = Step::Kind::release, .value = static_cast<unsigned long>(button)});
    return *this;
}

Input& Input::Click(juce::Point<int> at, int button) {
    return MoveTo(at).Press(button).Release(button);
}

Input& Input::Click(Where where, int button) {
    return MoveTo(std::move(where)).Press(button).Release(button);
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
    steps_.push_back({.kind = Step::Kind::key, .value = keysym});
    return *this;
}

Input& Input::Type(std::string_view text) {
    for (const char c : text) {
        Key(SymbolFor(c));
    }
    return *this;
}

Input& Input::Wait(int ms) {
    steps_.push_back({.kind = Step::Kind::wait, .value = static_cast<unsigned long>(ms)});
    return *this;
}

Input& Input::Then(std::function<void()> action) {
    steps_.push_back({.kind = Step::Kind::action, .action = std::move(action)});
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
            case Step::Kind::move: {
                const juce::Point<int> at = step.where ? step.where() : step.at;
                XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
                break;
            }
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
            case Step::Kind::action:
                step.action();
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
