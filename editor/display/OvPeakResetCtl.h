#pragma once
/// An invisible click area over the peak readouts: a click asks the editor to
/// reset them. The meters' peak lines are left alone; they fall by themselves.
/// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class OvEditor;

class OvPeakResetCtl : public juce::Component {
public:
    /// `owner` is not owned; `resetCode` says which readouts (0: all of them).
    explicit OvPeakResetCtl(OvEditor* owner, int resetCode = 0);

    void mouseDown(const juce::MouseEvent& event) override;
    /// Draws nothing.
    void paint(juce::Graphics& g) override;

private:
    OvEditor* resetOwner;
    int resetCode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPeakResetCtl)
};
