#pragma once
/// The modal "Preferences" dialog: an `OvPrefsComponent` around the property
/// panel it is given, with a close button only. The close button and the
/// escape key end it as cancelled (0); Return does nothing. Built, run and
/// deleted by `OvProcessor::showPrefsDialog`. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class OvPrefsDialog : public juce::DialogWindow {
public:
    /// Placed on the desktop, sized to its content; `panel` is not owned and
    /// must outlive the dialog.
    explicit OvPrefsDialog(juce::PropertyPanel* panel);
    ~OvPrefsDialog() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvPrefsDialog)
};
