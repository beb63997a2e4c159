#pragma once
/// The click area over the click display's time-axis labels: a press opens
/// the menu of the time spans (1, 2 or 4 seconds) and the choice becomes the
/// display's preference. It draws nothing. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class PelEditor;

class OvPelHorizAxisCtl : public juce::Component {
public:
    /// `owner` is not owned.
    explicit OvPelHorizAxisCtl(PelEditor* owner);

    void mouseDown(const juce::MouseEvent& event) override;

private:
    PelEditor* axisOwner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPelHorizAxisCtl)
};
