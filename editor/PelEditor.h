#pragma once
/// The window of Pellago 6: a fixed panel of 722 x 268 pixels with five knobs
/// and the value text under each, four switches, the two-channel click
/// display with its time and level axes, the two output meters with their
/// peak readouts, and the tool bar across the top.
///
/// The editor keeps no parameter values of its own. Every control edit goes
/// straight to the processor; everything shown comes back by polling: each
/// tick compares every parameter with the value the previous tick saw and
/// updates the controls, the tool bar's bypass button and the preset manager
/// for those that changed, then reads the output meters from the effect. The
/// first tick runs inside the constructor, so a new editor shows the current
/// values at once (and logs each at level Info).
///
/// The tick period is the meter-update preference, 20 to 500 ms (50 by
/// default); the click display runs on the same period. Message thread only.

#include "OvEditor.h"
#include "OvPelHorizAxisCtl.h"
#include "OvPelVertAxisCtl.h"
#include "OvPluginMenuBar.h"
#include "PelEditorLayout.h"
#include "RestClickEditor.h"
#include "display/OvMeterBar.h"
#include "display/OvPeakIndMeterVal.h"
#include "display/OvPeakResetCtl.h"
#include "display/OvPeakText.h"
#include "display/OvValidMeterVal.h"
#include "display/RestClickView.h"
#include "presets/OvPluginPresetMgr.h"
#include "presets/OvPresetMgr.h"
#include "widgets/BitmapFont.h"
#include "widgets/ImageStrip.h"
#include "widgets/OvBackgroundImageComponent.h"
#include "widgets/OvCachedImageComponent.h"
#include "widgets/OvEditText.h"
#include "widgets/OvImageButton.h"
#include "widgets/OvImageKnob.h"
#include "widgets/OvImageStripComponent.h"
#include "widgets/OvLookAndFeel.h"

#include <array>
#include <memory>
#include <vector>

class PelEditor : public OvEditor,
                  public juce::Slider::Listener,
                  public juce::Button::Listener,
                  public juce::Timer,
                  public RestClickEditor,
                  public juce::ChangeListener {
public:
    static constexpr int kWidth = kEditor.w;  ///< pixels
    static constexpr int kHeight = kEditor.h; ///< pixels
    static constexpr int kNumKnobs = 5;
    static constexpr int kNumButtons = kNumSwitches;
    static constexpr int kNumStrips = 5;
    static constexpr float kMeterFloorDb = -96.0f;
    static constexpr float kPeakFallDbPerSecond = 24.0f;

    /// A film strip of the editor's controls: its image and its grid.
    struct StripSpec {
        const char* asset;
        int columns;
        int rows;
    };
    /// A knob: the parameter it starts bound to and its place. Its value text
    /// lies below it, as wide as the knob.
    struct KnobSpec {
        int param;
        Box place;
    };
    /// A switch: its name in the layout (also its index here), its strip (an
    /// index into `kStripSpecs`), its parameter, whether a click flips it, and
    /// its place.
    struct ButtonSpec {
        SwitchName name;
        int strip;
        int param;
        bool toggle;
        Box place;
    };

    static const std::array<StripSpec, kNumStrips> kStripSpecs;
    static const std::array<KnobSpec, kNumKnobs> kKnobSpecs;
    static const std::array<ButtonSpec, kNumButtons> kButtonSpecs;

    /// The two axes of the click display, each with its preference and menu.
    enum Axis : int { kHorizAxis = 0, kVertAxis = 1 };

    /// The editor of `processor`; null when its preset records could not be
    /// allocated.
    static std::unique_ptr<PelEditor> create(OvProcessor* processor);
    ~PelEditor() override;

    // Framework operations.
    /// Draws nothing: the panel image covers the editor.
    void paint(juce::Graphics& g) override;
    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    /// The poll, then the meters. Public so that a test can be its clock.
    void timerCallback() override;
    /// The processor's broadcast after it was prepared asks nothing of the editor.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The editor base's operations.
    /// 0 circular, 1 horizontal, 2 vertical (also any other value), 3 both.
    void setKnobDragMode(int mode) override;
    /// Restarts the editor's and the click display's timers with `ms`.
    void setMeterUpdateMsec(int ms) override;
    void presetChanged(bool firstBank) override;
    /// Code 0 resets both peak readouts; any other does nothing.
    void resetPeaks(int code) override;
    void commitFocusedEditText() override;

    // What the click display asks.
    bool isClickModuleEnabled() override;
    OvProcessor* getProcessor() override;
    int getClickVertAxis() override;
    int getClickHorizAxis() override;

    /// Every parameter whose normalised value differs from what the previous
    /// poll saw (a NaN always differs) is shown anew and handed to the preset
    /// manager, silently.
    void parameterChanged();
    /// The same work for one parameter, whether it changed or not.
    void parameterChanged(int index);
    /// Reads (and so resets) the engine's output meters into the meter values.
    void updateMeters();
    /// The axis labels show the frame of their stored preference.
    void updateHorizAxisLabel();
    void updateVertAxisLabel();
    /// The first visible knob bound to `param`, -1 for none.
    int findKnobForParam(int param) const;
    /// The first switch of `param`, -1 for none.
    int findButtonForParam(int param) const;

    /// Runs an axis menu where the user clicked and applies the choice. From
    /// the axis controls; the editor may be gone when it returns.
    void chooseAxis(Axis axis);
    /// The menu of an axis, with the stored choice ticked.
    static juce::PopupMenu makeAxisMenu(Axis axis, int stored);

    // For tests.
    OvPluginMenuBar& getToolBar() { return toolBar; }
    OvPluginPresetMgr& getPresetMgr() { return *presetMgr; }
    OvImageKnob& getKnob(int k) { return *knobs[k]; }
    OvEditText& getValueText(int k) { return *valueTexts[k]; }
    OvImageButton& getButton(int b) { return *buttons[b]; }
    OvImageStripComponent& getHorizLabels() { return horizLabels; }
    OvImageStripComponent& getVertLabels() { return vertLabels; }
    OvPelHorizAxisCtl& getHorizAxisCtl() { return horizAxisCtl; }
    OvPelVertAxisCtl& getVertAxisCtl() { return vertAxisCtl; }
    RestClickView& getClickView() { return clickView; }
    OvPeakText& getPeakText(int channel) { return channel == 0 ? peakTextL : peakTextR; }
    OvPeakResetCtl& getPeakReset() { return peakReset; }
    OvMeterBar& getMeter(int channel) { return channel == 0 ? meterL : meterR; }
    OvMeterVal& getLevel(int channel) { return channel == 0 ? levelL : levelR; }
    OvMeterVal& getPeak(int channel) { return channel == 0 ? peakL : peakR; }
    OvBackgroundImageComponent& getBackground() { return background; }

private:
    /// Complete only when the preset bank and manager were made.
    explicit PelEditor(OvProcessor* processor);
    bool isComplete() const { return presetBank != nullptr && presetMgr != nullptr; }

    /// Knob 4 follows the monitor switch: the monitor's gain while monitoring.
    void bindGainKnob(bool monitoring);
    void placeParts();

    OvProcessor* const restProcessor;
    RestClickView clickView;
    ImageStrip knobStrip;
    ImageStrip selectButtonStrip; ///< loaded for the product's looks; no control draws it
    juce::OwnedArray<ImageStrip> strips;
    BitmapFont fontBlue;
    BitmapFont fontBlueNeg;
    BitmapFont fontRed;
    juce::OwnedArray<OvImageButton> buttons;
    std::unique_ptr<OvPresetMgr> presetBank;
    std::unique_ptr<OvPluginPresetMgr> presetMgr;
    OvPluginMenuBar toolBar;
    juce::OwnedArray<OvImageKnob> knobs;
    juce::OwnedArray<OvEditText> valueTexts;
    OvImageStripComponent vertLabels;
    OvPelVertAxisCtl vertAxisCtl;
    OvImageStripComponent horizLabels;
    OvPelHorizAxisCtl horizAxisCtl;
    OvValidMeterVal levelL;
    OvValidMeterVal levelR;
    OvPeakIndMeterVal peakL;
    OvPeakIndMeterVal peakR;
    OvMeterBar meterL;
    OvMeterBar meterR;
    OvPeakText peakTextL;
    OvPeakText peakTextR;
    OvPeakResetCtl peakReset;
    /// The normalised value of each parameter at the previous poll; -1 at
    /// first, so that the first poll takes every parameter as changed.
    std::vector<float> paramCache;
    OvBackgroundImageComponent background;
    juce::Image panelImage;
    OvCachedImageComponent grid;
    juce::Image gridImage;
    OvLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PelEditor)
};
