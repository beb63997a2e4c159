#pragma once
/// The modal "About" box: an `AboutComponent`, with a close button only.
/// Return ends it with 1, the close button and Escape with 0; it takes no
/// other key. Message thread only.

#include "ModalGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OvProcessor;

class AboutDialog : public juce::DialogWindow {
public:
    /// Placed on the desktop, sized to its content, which shows the version
    /// line of `processor` (not null; not kept).
    explicit AboutDialog(OvProcessor* processor);
    ~AboutDialog() override;

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutDialog)
};

/// Shows the About box for `processor` centred and always on top, runs it
/// through `guard` and deletes it, whatever its result. Nothing of the
/// processor is used once the box is shown, so the host may remove the
/// plug-in while it runs.
ModalGuard::Outcome runAboutBox(ModalGuard& guard, OvProcessor* processor);
