#pragma once
/// A user's mouse and keyboard on the test display: real events, made by the
/// X server's test extension, which reach the windows through the server as a
/// person's hands would, plug-in views in other connections included.
///
/// A test writes what the user does as a sequence and plays it:
///
///     xin::Input().Click(button).Key(XK_Down).Key(XK_Return).Play();
///
/// The events are sent from a thread of their own, a moment apart, while the
/// message thread keeps running its loop: a menu or dialog that the editor
/// runs modally, nested in that loop, gets the keys that follow the click that
/// opened it. Points are in screen pixels. Message thread only, but for the
/// look-ups of windows, which any thread may make.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xin {

/// Whether the display has the test extension; without it Play sends nothing.
bool Available();

/// Runs the message loop for `ms` milliseconds.
void Settle(int ms);

/// The screen rectangle of the shown top-level window with this title, of
/// any program on the display; empty when there is none.
juce::Rectangle<int> WindowNamed(std::string_view title);
/// The smallest rectangle around every shown top-level window.
juce::Rectangle<int> ShownArea();
/// The title of the shown top-level window that holds the keys ("" for one
/// without a title), of any program on the display; nothing while no window
/// holds them and they go to whichever is under the pointer.
std::optional<std::string> KeysHolder();
/// Whether a plug-in's view shows at this point of the screen, inside the
/// frame that its host's window keeps for it. Any thread.
bool ViewShownAt(juce::Point<int> at);

class Input {
public:
    /// A point found when its step is played, on the sending thread: in a
    /// window that the sequence opens. It must not touch components.
    using Where = std::function<juce::Point<int>()>;

    Input& MoveTo(juce::Point<int> at);
    Input& MoveTo(Where where);
    /// Buttons: 1 left, 2 middle, 3 right.
    Input& Press(int button = 1);
    Input& Release(int button = 1);
    Input& Click(juce::Point<int> at, int button = 1);
    Input& Click(Where where, int button = 1);
    Input& DoubleClick(juce::Point<int> at);
    /// Presses at `from`, moves to `to` in `steps` even steps, releases there.
    Input& Drag(juce::Point<int> from, juce::Point<int> to, int steps = 10);
    /// A key by its X keysym (XK_Return, XK_Escape, XK_Down, ...), pressed
    /// and released; Shift is held for the symbols that need it.
    Input& Key(unsigned long keysym);
    /// Letters, digits, spaces and the signs '.', '-' and '+'.
    Input& Type(std::string_view text);
    /// A pause, for a timer to tick.
    Input& Wait(int ms);
    /// Holds the sequence until `done` holds, asked on the sending thread
    /// every few milliseconds: for a window to open or to take the keys,
    /// which a busy machine can delay past any fixed pause. It must not touch
    /// components. Past `timeoutMs` the sequence goes on, and the test fails
    /// with `what` it waited for.
    Input& Until(std::function<bool()> done, std::string what, int timeoutMs = 10000);
    /// Until the window with this title is shown, is gone, holds the keys.
    Input& UntilShown(const std::string& title);
    Input& UntilGone(const std::string& title);
    Input& UntilKeysIn(const std::string& title);
    /// Presses the key, and again every second or so, until the window with
    /// this title is gone: for a window that takes its keys without the
    /// display's focus, so that no wait can tell when it listens.
    Input& KeyUntilGone(unsigned long keysym, const std::string& title);
    /// Runs `action` between two events, on the sending thread, while a menu
    /// or dialog that the sequence opened may be showing: to look at the
    /// screen. It must not touch components.
    Input& Then(std::function<void()> action);

    /// Sends the events in order and returns once the windows have taken
    /// them; false when the display cannot be reached or a wait gave up.
    bool Play();

private:
    struct Step {
        enum class Kind { move, press, release, key, wait, until, action } kind;
        juce::Point<int> at{};
        unsigned long value = 0; ///< button, keysym, or milliseconds to wait
        Where where{};           ///< for a move: the point, found when it is played
        std::function<void()> action{};
        std::function<bool()> done{}; ///< for an until
        unsigned long repeatKey = 0;  ///< for an until: a key pressed again while it waits; 0 for none
        std::string what{};
    };
    std::vector<Step> steps_;
};

} // namespace xin
