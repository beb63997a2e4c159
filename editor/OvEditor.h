#pragma once
/// The base of the product's editors: it holds the processor it was made
/// for, shares one tooltip window among all editors of the process, and
/// declares what the rest of the editor calls: applying preset values and
/// preferences, resetting peak readouts, committing a value text being typed,
/// and a notice after a whole preset was applied. Message thread only.

#include "ModalGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OvProcessor;

class OvEditor : public juce::AudioProcessorEditor {
public:
    explicit OvEditor(OvProcessor* processor);
    ~OvEditor() override;

    /// Opening the editor gives no widget the keyboard focus.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /// Applies a preset value (in the parameter's own unit) and tells the
    /// host. It is no edit: the preset manager hears nothing of it. The host's
    /// latency follows when the parameter affects it, so a preset that
    /// switches a stage never leaves the host aligning to the old delay. An
    /// index outside the parameter list is ignored.
    virtual void setParameter(int index, float plain);
    virtual void setKnobDragMode(int mode) { juce::ignoreUnused(mode); }
    virtual void setShowValuePopups(bool show) { juce::ignoreUnused(show); }
    /// Percent; process-wide: every window of the plug-in in the host
    /// process scales with it. The editor keeps its own size in pixels.
    virtual void setInterfaceScale(int percent);
    virtual void setMeterUpdateMsec(int ms) { juce::ignoreUnused(ms); }
    /// After the preset manager applied a whole parameter set or preset.
    virtual void presetChanged(bool firstBank) { juce::ignoreUnused(firstBank); }
    /// From a click on a peak readout, with that control's code.
    virtual void resetPeaks(int code) { juce::ignoreUnused(code); }
    /// From a click on the panel.
    virtual void commitFocusedEditText() {}
    /// Reads the preferences again and applies each (after the preferences
    /// dialog closed with OK).
    virtual void applyPrefs();

    /// The processor's framework parameter at `index`; null past the list.
    juce::AudioProcessorParameter* getParameter(int index) const;
    OvProcessor* getOvProcessor() const { return processor; }
    /// Every dialog and synchronous menu of the editor runs through it, so that
    /// closing the editor during one ends it as cancelled.
    ModalGuard& getModalGuard() { return modalGuard; }

protected:
    OvProcessor* const processor;
    /// The size that `setInterfaceScale` restores; set by the product's editor.
    int editorWidth = 0;
    int editorHeight = 0;

private:
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;
    ModalGuard modalGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvEditor)
};
