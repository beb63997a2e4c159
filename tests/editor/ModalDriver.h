#pragma once
/// Drives the editor's modal windows from inside their own loops, as a user
/// would: a step posted before the loop starts runs inside it, finds its
/// window among the desktop's components, and presses buttons or sends keys,
/// which the loop then handles as it handles the user's. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace modal {

/// The desktop's window of type W that is modal now, the front one first;
/// null when there is none.
template <class W>
W* FindModal() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        auto* window = dynamic_cast<W*>(desktop.getComponent(i));
        if (window != nullptr && window->isCurrentlyModal(false)) {
            return window;
        }
    }
    return nullptr;
}

/// Runs `step` inside the modal loop that the test starts next (or inside
/// the one running, when posted from a step), with its window. A missing
/// window fails the test and cancels the front modal one, so that no test
/// hangs in a loop that nobody ends.
template <class W>
void WhileModal(std::function<void(W&)> step) {
    juce::MessageManager::callAsync([step = std::move(step)] {
        if (W* window = FindModal<W>()) {
            step(*window);
            return;
        }
        ADD_FAILURE() << "no modal window of the expected kind";
        if (auto* front = juce::Component::getCurrentlyModalComponent()) {
            front->exitModalState(0);
        }
    });
}

/// Posted by a step that should end the loop of `window`: when its message
/// finds the window still modal, the loop went on, and it fails the test and
/// cancels the window so that the test does not hang. Once the window is
/// gone it does nothing.
inline void ExpectLoopEnds(juce::Component& window) {
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<juce::Component>(&window)] {
        if (safe != nullptr && safe->isCurrentlyModal(false)) {
            ADD_FAILURE() << "the loop of " << safe->getName() << " went on";
            safe->exitModalState(0);
        }
    });
}

/// The components of type C inside `root`, at any depth, in child order.
template <class C>
std::vector<C*> Descendants(juce::Component& root) {
    std::vector<C*> found;
    for (juce::Component* child : root.getChildren()) {
        const std::vector<C*> inside = Descendants<C>(*child);
        if (auto* match = dynamic_cast<C*>(child)) {
            found.push_back(match);
        }
        found.insert(found.end(), inside.begin(), inside.end());
    }
    return found;
}

/// The button named `name` inside `window`; null when there is none.
inline juce::Button* FindButton(juce::Component& window, const juce::String& name) {
    for (juce::Button* button : Descendants<juce::Button>(window)) {
        if (button->getName() == name) {
            return button;
        }
    }
    return nullptr;
}

/// Clicks the button named `name`; the click arrives as the loop's next
/// message. A missing button fails the test and cancels the window.
inline void Press(juce::Component& window, const juce::String& name) {
    if (juce::Button* button = FindButton(window, name)) {
        button->triggerClick();
        return;
    }
    ADD_FAILURE() << "no button " << name;
    window.exitModalState(0);
}

/// Delivers a key press to the window as the system delivers it.
inline void SendKey(juce::Component& window, int keyCode) {
    window.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
}

/// Types `text` into the window, one key per character, as the system
/// delivers typing: into the component that has the keyboard focus.
inline void Type(juce::Component& window, const juce::String& text) {
    for (const juce::juce_wchar c : text) {
        window.getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, c));
    }
}

/// Clicks `target` at `point` (in its own coordinates) with the left button,
/// `clicks` times in a row (2 for a double click), as the system delivers the
/// mouse to its window. The clicks' times are the driver's own: those of one
/// call make one double click, and no two calls do.
inline void Click(juce::Component& target, juce::Point<int> point, int clicks = 1) {
    constexpr juce::int64 kApartMs = 10000; ///< far beyond any double-click time
    static juce::int64 clock = 0;
    clock += kApartMs;
    juce::Component* const window = target.getTopLevelComponent();
    const juce::Point<float> at = window->getLocalPoint(&target, point).toFloat();
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
    for (int i = 0; i < clicks; ++i) {
        for (const juce::ModifierKeys& buttons : {down, juce::ModifierKeys()}) {
            window->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, buttons,
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, ++clock);
        }
    }
}

} // namespace modal
