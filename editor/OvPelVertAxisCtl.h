#pragma once
/// The click area over the click display's level-axis labels: a press opens
/// the menu of the level ranges (40 or 80 dB) and the choice becomes the
/// display's preference. It draws nothing. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PelEditor;

class OvPelVertAxisCtl : public juce::Component {
public:
    /// `owner` is not owned.
    explicit OvPelVertAxisCtl(PelEditor* owner);

    void mouseDown(const juce::MouseEvent& event) override;

private:
    PelEditor* axisOwner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPelVertAxisCtl)
};
