#include "host/XInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>

namespace xin {
namespace {

/// A connection of this module's own; the framework's are its own business.
Display* Connection() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

/// What a key gives in this server's keyboard map: a shifted symbol needs Shift.
struct KeyStroke {
    KeyCode code = 0;
    bool shift = false;
};

KeyStroke StrokeFor(KeySym symbol) {
    Display* display = Connection();
    const KeyCode code = XKeysymToKeycode(display, symbol);
    const bool shifted = code != 0 && XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    return {code, shifted};
}

KeySym SymbolFor(char c) {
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
        return static_cast<KeySym>(static_cast<unsigned char>(c)); // Latin-1 keysyms are the codes
    }
}

void Flush() {
    XFlush(Connection());
    Settle();
}

void KeyEvent(KeyCode code, bool down) {
    XTestFakeKeyEvent(Connection(), code, down ? True : False, CurrentTime);
}

} // namespace

bool Available() {
    int event = 0, error = 0, major = 0, minor = 0;
    Display* display = Connection();
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) != False;
}

void Settle(int ms) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

void MoveTo(juce::Point<int> at) {
    if (!Available()) {
        return;
    }
    XTestFakeMotionEvent(Connection(), -1, at.x, at.y, CurrentTime);
    Flush();
}

void Press(int button) {
    if (!Available()) {
        return;
    }
    XTestFakeButtonEvent(Connection(), static_cast<unsigned>(button), True, CurrentTime);
    Flush();
}

void Release(int button) {
    if (!Available()) {
        return;
    }
    XTestFakeButtonEvent(Connection(), static_cast<unsigned>(button), False, CurrentTime);
    Flush();
}

void Click(juce::Point<int> at, int button) {
    MoveTo(at);
    Press(button);
    Release(button);
}

void DoubleClick(juce::Point<int> at) {
    MoveTo(at);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(Connection(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Connection(), 1, False, CurrentTime);
    }
    Flush();
}

void Drag(juce::Point<int> from, juce::Point<int> to, int steps) {
    MoveTo(from);
    Press();
    for (int i = 1; i <= steps; ++i) {
        MoveTo(from + (to - from) * i / steps);
    }
    Release();
}

void Key(unsigned long keysym, bool shift) {
    if (!Available()) {
        return;
    }
    const auto stroke = StrokeFor(keysym);
    if (stroke.code == 0) {
        return;
    }
    const bool withShift = shift || stroke.shift;
    const KeyCode shiftCode = XKeysymToKeycode(Connection(), XK_Shift_L);
    if (withShift) {
        KeyEvent(shiftCode, true);
    }
    KeyEvent(stroke.code, true);
    KeyEvent(stroke.code, false);
    if (withShift) {
        KeyEvent(shiftCode, false);
    }
    Flush();
}

void Type(std::string_view text) {
    for (const char c : text) {
        Key(SymbolFor(c));
    }
}

} // namespace xin
