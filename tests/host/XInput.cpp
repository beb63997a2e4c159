#include "host/XInput.h"

// Before Xlib, whose macros (None, Bool) would rename gtest's own.
#include <gtest/gtest.h>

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
/// Between two looks at what an until waits for.
constexpr int kLookMs = 10;
/// Between presses of a key that a window may not have listened to yet: far
/// longer than a window that listens takes to answer.
constexpr int kRepeatKeyMs = 1500;

/// An Xlib connection of the sending thread's own.
struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

/// Holds every other connection while a look at the windows is made, so that
/// none closes between two requests: an error on a window that has gone
/// would end the whole program.
struct ServerHeld {
    Display* display;
    explicit ServerHeld(Display* d) : display(d) { XGrabServer(display); }
    ~ServerHeld() {
        XUngrabServer(display);
        XFlush(display);
    }
    ServerHeld(const ServerHeld&) = delete;
    ServerHeld& operator=(const ServerHeld&) = delete;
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

/// The window's title; the framework stores titles as UTF-8, which
/// XFetchName does not return.
std::string TitleOf(Display* display, Window window) {
    XTextProperty name{};
    std::string title;
    if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
        title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    }
    if (name.value != nullptr) {
        XFree(name.value);
    }
    return title;
}

/// Each shown top-level window with its title, as the display has them
/// (without a window manager, the root window's children are the programs'
/// own windows).
template <typename Visit>
void ForEachShownWindow(Display* display, Visit visit) {
    const ServerHeld held(display);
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
        visit(TitleOf(display, children[i]),
              juce::Rectangle<int>(attributes.x, attributes.y, attributes.width, attributes.height));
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

std::optional<std::string> KeysHolder() {
    const Connection connection;
    if (connection.display == nullptr) {
        return std::nullopt;
    }
    Display* display = connection.display;
    const ServerHeld held(display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window top = DefaultRootWindow(display);
    if (focus == None || focus == PointerRoot || focus == top) {
        return std::nullopt;
    }
    // Up to the child of the root: a plug-in's view lies inside its host's window.
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) {
            return std::nullopt;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == top) {
            return TitleOf(display, focus);
        }
        focus = parent;
    }
}

bool ViewShownAt(juce::Point<int> at) {
    constexpr int kViewDepth = 3; // the host's window, its frame for the view, the view
    const Connection connection;
    if (connection.display == nullptr) {
        return false;
    }
    Display* display = connection.display;
    const ServerHeld held(display);
    const Window root = DefaultRootWindow(display);
    int depth = 0;
    Window window = root;
    for (;;) {
        int x = 0, y = 0;
        Window child = None;
        if (XTranslateCoordinates(display, root, window, at.x, at.y, &x, &y, &child) == 0 || child == None) {
            return depth >= kViewDepth;
        }
        window = child;
        ++depth;
    }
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

Input& Input::Until(std::function<bool()> done, std::string what, int timeoutMs) {
    steps_.push_back({.kind = Step::Kind::until,
                      .value = static_cast<unsigned long>(timeoutMs),
                      .done = std::move(done),
                      .what = std::move(what)});
    return *this;
}

Input& Input::UntilShown(const std::string& title) {
    return Until([title] { return !WindowNamed(title).isEmpty(); }, "\"" + title + "\" to show");
}

Input& Input::UntilGone(const std::string& title) {
    return Until([title] { return WindowNamed(title).isEmpty(); }, "\"" + title + "\" to close");
}

Input& Input::UntilKeysIn(const std::string& title) {
    return Until([title] { return KeysHolder() == title; }, "the keys in \"" + title + "\"");
}

Input& Input::KeyUntilGone(unsigned long keysym, const std::string& title) {
    Key(keysym).UntilGone(title);
    steps_.back().repeatKey = keysym;
    return *this;
}

Input& Input::Then(std::function<void()> action) {
    steps_.push_back({.kind = Step::Kind::action, .action = std::move(action)});
    return *this;
}

bool Input::Play() {
    std::atomic<bool> done{false};
    std::atomic<bool> reached{false};
    std::vector<std::string> missed; // the sender's until it is joined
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
            case Step::Kind::until: {
                const auto start = std::chrono::steady_clock::now();
                const auto giveUp = start + std::chrono::milliseconds(step.value);
                auto pressAgain = start + std::chrono::milliseconds(kRepeatKeyMs);
                while (!step.done()) {
                    const auto now = std::chrono::steady_clock::now();
                    if (now > giveUp) {
                        missed.push_back(step.what);
                        break;
                    }
                    if (step.repeatKey != 0 && now > pressAgain) {
                        SendKey(display, step.repeatKey);
                        XSync(display, False);
                        pressAgain = now + std::chrono::milliseconds(kRepeatKeyMs);
                    }
                    Pause(kLookMs);
                }
                break;
            }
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
    for (const auto& what : missed) {
        ADD_FAILURE() << "waited in vain for " << what;
    }
    steps_.clear();
    return reached && missed.empty();
}

} // namespace xin
