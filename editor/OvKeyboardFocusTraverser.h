#pragma once
/// Opening an editor gives no widget the keyboard focus, so that the host's
/// keys keep working until the user clicks into a value text. Tab and
/// Shift+Tab move as the framework moves.

#include <juce_gui_basics/juce_gui_basics.h>

class OvKeyboardFocusTraverser : public juce::KeyboardFocusTraverser {
public:
    juce::Component* getDefaultComponent(juce::Component*) override { return nullptr; }
};
