/*
 * Builds the plug-in's editor window from constant layout tables and keeps its controls in step
 * with the processor's parameters. A timer polls: each parameter whose value differs from the
 * cached one is pushed to its knob, text or switch, and the meters take new levels. User edits go
 * the other way, from the slider and button callbacks to the processor. Controls are updated
 * without notification, so a poll does not come back as an edit. The row numbers of the tables are
 * also the indices of the created controls, and the order of construction matters because resizing
 * and polling use them all.
 */
#include "PelEditor.h"

#include "LayoutRectangle.h"
#include "display/MeterBarConfig.h"

#include "config/PluginIdentity.h"
#include "container/OvRestC.h"
#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"
#include "processor/PelParamIndex.h"
#include "product/ProductPresetTable.h"
#include "support/OvLog.h"

#include <iterator>
#include <string_view>

namespace {

constexpr const char* kTag = "PelEditor";

/// The blue and red display fonts are drawn one pixel tighter than their images.
constexpr int kDisplayFontSpacing = -1;

/// The strips of `kStripSpecs` that the axis labels draw.
constexpr int kHorizLabelStrip = 3;
constexpr int kVertLabelStrip = 4;

/// The knob that shows the output gain, or the monitor's gain while monitoring.
constexpr int kGainKnobIndex = 4;

// Handed to the reset area on construction; resetPeaks acts on this code and ignores others.
constexpr int kPeakResetCode = 0;

/// The knob drag modes of the preference, 0 to 3; any other drags vertically.
constexpr juce::Slider::SliderStyle kDragStyles[] = {
    juce::Slider::Rotary,
    juce::Slider::RotaryHorizontalDrag,
    juce::Slider::RotaryVerticalDrag,
    juce::Slider::RotaryHorizontalVerticalDrag,
};
constexpr juce::Slider::SliderStyle kDefaultDragStyle = juce::Slider::RotaryVerticalDrag;

/// An axis of the click display: its menu's items (item r stores r - 1),
/// its preference, how the display and the label follow a choice.
struct AxisMenu {
    std::array<const char*, 3> items; ///< null past the last
    int (OvProcessor::*read)() const;
    void (OvProcessor::*write)(int);
    void (RestClickView::*rescale)();
    void (PelEditor::*updateLabel)();
};

// Indexed directly by Axis, so the rows must keep the order of its values: the time axis, then the
// level axis. The two null-terminated and full item lists share one array size.
const AxisMenu kAxisMenus[] = {
    {{"1 sec", "2 sec", "4 sec"},
     &OvProcessor::getClickHorizAxis,
     &OvProcessor::setClickHorizAxis,
     &RestClickView::updateHorizAxis,
     &PelEditor::updateHorizAxisLabel},
    {{"40 dB", "80 dB", nullptr},
     &OvProcessor::getClickVertAxis,
     &OvProcessor::setClickVertAxis,
     &RestClickView::updateVertAxes,
     &PelEditor::updateVertAxisLabel},
};

} // namespace

// clang-format off
constexpr std::array<PelEditor::StripSpec, PelEditor::kNumStrips> PelEditor::kStripSpecs = {{
    {kSwitchLookAssets[kEnableLook], 1, kSwitchFrames},  // the two enable switches
    {kSwitchLookAssets[kBypassLook], 1, kSwitchFrames},  // the onset bypass switch
    {kSwitchLookAssets[kMonitorLook], 1, kSwitchFrames}, // the monitor switch
    {kHorizLabelsAsset, 1, kHorizLabelFrames},           // the time-axis labels
    {kVertLabelsAsset, 1, kVertLabelFrames},             // the level-axis labels
}};

// A row's number is also the index of its knob and of its value text. The gain row must stay at
// kGainKnobIndex, 4, or bindGainKnob would rebind another knob.
const std::array<PelEditor::KnobSpec, PelEditor::kNumKnobs> PelEditor::kKnobSpecs = {{
    {kPelClickThresh, kClickThreshKnob},
    {kPelClickTime, kClickTimeKnob},
    {kPelCrackThresh, kCrackThreshKnob},
    {kPelOnsetThresh, kOnsetThreshKnob},
    {kPelGain, kGainKnob}, // the monitor's gain while monitoring
}};
// clang-format on

namespace {

/// A switch's look is also the index of its strip here: the strip of each
/// look is that look's image. The names are all that tells two looks apart
/// whose images are alike.
constexpr bool eachLookIndexesItsStrip() {
    for (size_t look = 0; look < kSwitchLookAssets.size(); ++look) {
        // Compared as text: two equal string literals need not share an address, so comparing the
        // pointers would prove nothing.
        if (std::string_view(PelEditor::kStripSpecs[look].asset) != kSwitchLookAssets[look]) {
            return false;
        }
    }
    return true;
}
// Stops the build when the first strips are reordered, as the switches would otherwise draw each
// other's images.
static_assert(eachLookIndexesItsStrip());

/// The layout's switch `name`, flipped by a click, bound to `param`: the strip
/// of its look and its place.
constexpr PelEditor::ButtonSpec switchOf(SwitchName name, int param) {
    // The look fills the strip field unchanged, which holds only because of the assertion above.
    const SwitchElement& s = kSwitchLayout[name];
    return {name, s.look, param, true, s.box};
}

} // namespace

constexpr std::array<PelEditor::ButtonSpec, PelEditor::kNumButtons> PelEditor::kButtonSpecs = {{
    switchOf(kClickEnableSwitch, kPelClickEnable),
    switchOf(kMonitorSwitch, kPelMon),
    switchOf(kCrackEnableSwitch, kPelCrackEnable),
    switchOf(kOnsetBypassSwitch, kPelOnsetBypass),
}};
// Row number and switch name must agree with the layout's order, since buttons are created, placed
// and looked up by row.
static_assert(inSwitchOrder(PelEditor::kButtonSpecs, [](const PelEditor::ButtonSpec& b) { return b.name; }));

// The cache starts at -1, which lies outside the normalised range of 0 to 1, so the first poll
// treats every parameter as changed. The maximum with 0 keeps a negative count from becoming a
// huge size.
PelEditor::PelEditor(OvProcessor* processor_)
    : OvEditor(processor_), restProcessor(processor_), clickView(this),
      knobStrip(getGuiFile(kKnobAsset), kKnobFrames),
      selectButtonStrip(getGuiFile(kSelectButtonAsset), kSelectButtonFrames),
      fontBlue(getGuiFile(kFontBlueAsset)), fontBlueNeg(getGuiFile(kFontBlueNegAsset)),
      fontRed(getGuiFile(kFontRedAsset)), presetBank(OvPresetMgr::makeProductBank(kProductPresetTable)),
      presetMgr(OvPluginPresetMgr::create(this)), toolBar(presetMgr.get(), this, &fontBlue),
      vertAxisCtl(this), horizAxisCtl(this), levelL(kMeterFloorDb), levelR(kMeterFloorDb),
      peakL(kMeterFloorDb, kPeakFallDbPerSecond), peakR(kMeterFloorDb, kPeakFallDbPerSecond),
      meterL(kOutputMeterConfig, &levelL, &peakL), meterR(kOutputMeterConfig, &levelR, &peakR),
      peakTextL(&fontBlue, &fontRed), peakTextR(&fontBlue, &fontRed), peakReset(this, kPeakResetCode),
      paramCache(static_cast<size_t>(std::max(processor_->getNumParams(), 0)), -1.0f), background(this) {
    // Leaves before any control is created, any listener is added to the processor or the poll
    // starts.
    if (!isComplete()) {
        return; // `create` gives no editor
    }
    fontBlue.setSpacing(kDisplayFontSpacing);
    fontRed.setSpacing(kDisplayFontSpacing);

    // Loaded in table order and before the switches and axis labels, which fetch their strips by
    // index further down.
    for (const StripSpec& row : kStripSpecs) {
        auto* strip = strips.add(new ImageStrip);
        strip->load(getGuiFile(row.asset), row.columns, row.rows);
    }

    setWantsKeyboardFocus(false);
    for (size_t k = 0; k < kKnobSpecs.size(); ++k) {
        const KnobSpec& row = kKnobSpecs[k];
        auto* knob = knobs.add(new OvImageKnob({}, restProcessor, row.param));
        addAndMakeVisible(knob);
        knob->addListener(this);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        // An interval of 0 means that the slider does not snap to steps.
        knob->setRange(0.0, 1.0, 0.0); // normalised values
        knob->setImageStrip(&knobStrip);
        knob->setLookAndFeel(&lookAndFeel);

        auto* text = valueTexts.add(new OvEditText(&fontBlue, &fontBlueNeg));
        // JUCE takes 0 as "no explicit order", so the first text gets 1.
        text->setExplicitFocusOrder(static_cast<int>(k) + 1); // Tab walks the texts in table order
        addAndMakeVisible(text);
        text->setParameter(restProcessor, row.param);
    }
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    for (const ButtonSpec& row : kButtonSpecs) {
        auto* button = buttons.add(new OvImageButton({}));
        button->setImageStrip(strips[row.strip]); // null past the strips
        addAndMakeVisible(button);
        button->addListener(this);
        button->setClickingTogglesState(row.toggle);
    }

    juce::Component* const meterParts[] = {&meterL, &meterR, &peakTextL, &peakTextR, &peakReset};
    for (juce::Component* part : meterParts) {
        addAndMakeVisible(part);
    }

    // The bank must be in the manager before the user presets are read. Being the first one added,
    // it is also the bank 0 that the tool bar's menu shows.
    presetMgr->addBank(presetBank.get());
    presetMgr->reloadUserPresets();
    addAndMakeVisible(toolBar);

    panelImage = juce::ImageFileFormat::loadFrom(getGuiFile(kPanelAsset));
    background.setImage(panelImage);
    addAndMakeVisible(background);
    // Later children are drawn over earlier ones. The panel is added after the knobs, switches and
    // meters and would hide them if it were not sent to the back.
    background.toBack();
    addAndMakeVisible(grid);
    gridImage = juce::ImageFileFormat::loadFrom(getGuiFile(kGridAsset));
    grid.setImage(gridImage);

    vertLabels.setStrip(strips[kVertLabelStrip]);
    horizLabels.setStrip(strips[kHorizLabelStrip]);
    juce::Component* const displayParts[] = {&vertLabels, &horizLabels, &clickView, &vertAxisCtl,
                                             &horizAxisCtl};
    // Added after the grid, so the click view and the labels are drawn on top of it.
    for (juce::Component* part : displayParts) {
        addAndMakeVisible(part);
    }

    editorWidth = kWidth;
    editorHeight = kHeight;
    // The change of size calls resized, which indexes the knobs, texts and buttons by table row.
    // They must all exist by now.
    setBounds(getX(), getY(), kWidth, kHeight);

    restProcessor->addChangeListener(this);
    updateVertAxisLabel();
    updateHorizAxisLabel();
    setKnobDragMode(restProcessor->getPrefKnobDragMode());
    setInterfaceScale(restProcessor->getPrefInterfaceScale());

    // A first poll by hand, so the controls show the real values before the window appears and not
    // one interval later.
    timerCallback();
    // Last, because it starts the timers.
    setMeterUpdateMsec(restProcessor->getPrefMeterUpdateMsec());
}

// The caller owns the result. An editor that could not be completed is destroyed here, and null is
// returned.
std::unique_ptr<PelEditor> PelEditor::create(OvProcessor* processor) {
    std::unique_ptr<PelEditor> editor(new PelEditor(processor));
    return editor->isComplete() ? std::move(editor) : nullptr;
}

PelEditor::~PelEditor() {
    // First, so that no poll can run while the parts are being taken down.
    stopTimer();
    // The look-and-feel goes before the knobs that use it.
    for (OvImageKnob* knob : knobs) {
        knob->setLookAndFeel(nullptr);
    }
    // Otherwise the processor would keep a pointer to a deleted listener.
    restProcessor->removeChangeListener(this);
}

// ---------------------------------------------------------------------------
// Layout

void PelEditor::paint(juce::Graphics&) {}

// Every place is a fixed box of the layout; the current width and height are not used. The value
// text's box is derived from its knob's, so moving a knob in the table moves both.
void PelEditor::resized() {
    for (size_t k = 0; k < kKnobSpecs.size(); ++k) {
        const KnobSpec& row = kKnobSpecs[k];
        knobs[static_cast<int>(k)]->setBounds(rectangle(row.place));
        valueTexts[static_cast<int>(k)]->setBounds(rectangle(valueTextBox(row.place)));
    }
    for (size_t b = 0; b < kButtonSpecs.size(); ++b) {
        buttons[static_cast<int>(b)]->setBounds(rectangle(kButtonSpecs[b].place));
    }
    placeParts();
}

void PelEditor::placeParts() {
    struct Place {
        juce::Component* part;
        Box bounds;
    };
    // The grid and the click view share one box, and the background covers the whole editor.
    const Place places[] = {
        {&meterL, kMeters[0]},          {&meterR, kMeters[1]},        {&peakTextL, kPeakReadouts[0]},
        {&peakTextR, kPeakReadouts[1]}, {&peakReset, kPeakReset},     {&clickView, kDisplayView},
        {&vertLabels, kVertLabels},     {&vertAxisCtl, kVertAxisCtl}, {&horizAxisCtl, kHorizAxisCtl},
        {&horizLabels, kHorizLabels},   {&toolBar, kToolBar},         {&grid, kDisplayView},
        {&background, kEditor},
    };
    // The panes first: the view rebuilds its axes over them.
    clickView.setPaneBounds(rectangle(kDisplayPanes[0]), rectangle(kDisplayPanes[1]));
    for (const Place& place : places) {
        place.part->setBounds(rectangle(place.bounds));
    }
}

// ---------------------------------------------------------------------------
// The poll

void PelEditor::timerCallback() {
    parameterChanged();
    updateMeters();
    // One repaint per meter; a peak change left unseen repaints at the next tick.
    if (levelL.takeChanged() || peakL.takeChanged()) {
        meterL.repaint();
    }
    if (levelR.takeChanged() || peakR.takeChanged()) {
        meterR.repaint();
    }
}

// Bounded by both the processor's count and the cache's size, so a count that has grown since
// construction does not read past the cache.
void PelEditor::parameterChanged() {
    for (int i = 0; i < restProcessor->getNumParams() && i < static_cast<int>(paramCache.size()); ++i) {
        const bool unchanged = restProcessor->getParamNormalized(i) == paramCache[static_cast<size_t>(i)];
        if (!unchanged) {
            parameterChanged(i);
        }
    }
}

// Brings whatever shows this parameter up to date. It is used by the poll and directly by a knob's
// edit, and it reads the value from the processor instead of trusting the caller.
void PelEditor::parameterChanged(int index) {
    const OvParameter* param = restProcessor->getParam(index);
    if (param == nullptr || index >= static_cast<int>(paramCache.size())) {
        return;
    }
    const float normalised = param->getValue();
    const float plain = param->getPlainValue();
    // Remembered first, so the next poll finds the value unchanged and does not repeat the work.
    paramCache[static_cast<size_t>(index)] = normalised;
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "parameterChanged: %d paramVal %f", index, static_cast<double>(plain));
    }
    restProcessor->paramEditSet(index, plain);

    if (index == kPelEnable) {
        toolBar.setBypassToggle(normalised == 0.0f); // bypass is the enable inverted
    }

    if (const int k = findKnobForParam(index); k >= 0) {
        // The knob is silent here; a notification would enter sliderValueChanged, which writes the
        // parameter and calls this method again.
        knobs[k]->setValue(normalised, juce::dontSendNotification);
        valueTexts[k]->refresh();
    }
    if (const int b = findButtonForParam(index); b >= 0) {
        buttons[b]->setToggleState(normalised != 0.0f, juce::dontSendNotification);
    }
    // The monitor parameter has a switch and a side effect: it also decides which gain the fifth
    // knob edits.
    if (index == kPelMon) {
        bindGainKnob(normalised != 0.0f);
    }
}

// While monitoring, the knob answers to kPelMonGain. A change of kPelGain is then still cached,
// but findKnobForParam finds no knob for it.
void PelEditor::bindGainKnob(bool monitoring) {
    const int param = monitoring ? kPelMonGain : kPelGain;
    knobs[kGainKnobIndex]->setParameterIndex(param);
    valueTexts[kGainKnobIndex]->setParameter(param);
}

// Asks the knobs themselves and not kKnobSpecs, because the gain knob's parameter changes at run
// time. Returns -1 for a parameter that no visible knob shows.
int PelEditor::findKnobForParam(int param) const {
    for (int k = 0; k < knobs.size(); ++k) {
        if (knobs[k]->isVisible() && knobs[k]->getParameterIndex() == param) {
            return k;
        }
    }
    return -1;
}

// The table is enough here, as a switch keeps its parameter for life.
int PelEditor::findButtonForParam(int param) const {
    for (size_t b = 0; b < kButtonSpecs.size(); ++b) {
        if (kButtonSpecs[b].param == param) {
            return static_cast<int>(b);
        }
    }
    return -1;
}

void PelEditor::updateMeters() {
    // Starts as not fresh, so a call that fills nothing in is taken as no new reading.
    OvRestLevels levels{0.0f, 0.0f, 0};
    restProcessor->dispatch(kRestOpOutputMeter, 0, 0, &levels, nullptr);
    const bool fresh = levels.fresh != 0;
    // The levels and peaks are told of each tick, fresh or not, while the number readouts below
    // take only real readings.
    levelL.set(levels.first, fresh);
    peakL.set(levels.first, fresh);
    levelR.set(levels.second, fresh);
    peakR.set(levels.second, fresh);
    if (fresh) {
        peakTextL.setPeak(levels.first);
        peakTextR.setPeak(levels.second);
    }
}

// ---------------------------------------------------------------------------
// Edits

void PelEditor::sliderDragStarted(juce::Slider* slider) {
    // The cast relies on the constructor, which registers this listener with the knobs. The index
    // is read at the start of each drag, since the gain knob may have been rebound.
    const int index = static_cast<OvSlider*>(slider)->getParameterIndex();
    if (index < 0) {
        return;
    }
    // The parameter is named before the gesture begins, so the gesture knows what it covers.
    restProcessor->addGestureParam(index);
    restProcessor->beginParamGesture();
}

void PelEditor::sliderValueChanged(juce::Slider* slider) {
    const int index = static_cast<OvSlider*>(slider)->getParameterIndex();
    restProcessor->setParamNormalized(index, static_cast<float>(slider->getValue()));
    // Refreshes the value text at once. It also updates the cache, so the poll does not take the
    // user's own edit for a change from outside.
    parameterChanged(index);
}

void PelEditor::sliderDragEnded(juce::Slider*) {
    restProcessor->endParamGesture();
}

void PelEditor::buttonClicked(juce::Button* button) {
    const int b = buttons.indexOf(static_cast<OvImageButton*>(button));
    // indexOf gives -1 for a button that is not one of the editor's switches.
    if (b < 0) {
        return;
    }
    const int index = kButtonSpecs[static_cast<size_t>(b)].param;
    // Nothing is refreshed here, unlike after a knob's edit: the next poll sees the new value, and
    // for the monitor switch it also rebinds the gain knob.
    if (index >= 0) {
        // The click has flipped the switch already: its new state is sent.
        restProcessor->setParamNormalized(index, button->getToggleState() ? 1.0f : 0.0f);
    }
}

// Nothing to do: parameter changes reach the controls through the poll.
void PelEditor::changeListenerCallback(juce::ChangeBroadcaster*) {}

// ---------------------------------------------------------------------------
// The click display's axes

juce::PopupMenu PelEditor::makeAxisMenu(Axis axis, int stored) {
    juce::PopupMenu menu;
    const AxisMenu& row = kAxisMenus[axis];
    // Ends at the first null, so the level axis offers two items out of an array of three.
    for (size_t i = 0; i < row.items.size() && row.items[i] != nullptr; ++i) {
        const int choice = static_cast<int>(i);
        // Ids start at 1 because 0 means a dismissed menu. A stored 1 ticks "2 sec", whose id is
        // 2, and choosing it makes chooseAxis write 2 - 1 = 1.
        menu.addItem(choice + 1, row.items[i], true, choice == stored);
    }
    return menu;
}

void PelEditor::chooseAxis(Axis axis) {
    const AxisMenu& row = kAxisMenus[axis];
    juce::PopupMenu menu = makeAxisMenu(axis, (restProcessor->*row.read)());
    const ModalGuard::Outcome outcome =
        getModalGuard().showMenu(menu, juce::PopupMenu::Options().withParentComponent(this));
    // The editor may have been closed while the menu was open, so no member is used after this
    // answer.
    if (outcome.ownerGone) {
        return;
    }
    // A dismissed menu writes nothing. After a choice the preference is written first, because the
    // editor's axis getters, open to the view, read it back from the processor.
    if (outcome.result > 0) {
        (restProcessor->*row.write)(outcome.result - 1);
        (clickView.*row.rescale)();
    }
    (this->*row.updateLabel)();
}

void PelEditor::updateHorizAxisLabel() {
    horizLabels.setFrame(getClickHorizAxis());
}

void PelEditor::updateVertAxisLabel() {
    // The level labels do not start at the strip's first frame by themselves: a stored 0 shows
    // frame kVertLabelFirstFrame and a stored 1 the one after it.
    vertLabels.setFrame(getClickVertAxis() + kVertLabelFirstFrame);
}

// Read from the processor at each call; the editor keeps no copy that could go stale.
int PelEditor::getClickHorizAxis() {
    return restProcessor->getClickHorizAxis();
}

int PelEditor::getClickVertAxis() {
    return restProcessor->getClickVertAxis();
}

// Any value other than 0 counts as enabled, the opposite of the state that the tool bar's bypass
// button shows.
bool PelEditor::isClickModuleEnabled() {
    return restProcessor->getParamValue(kPelEnable) != 0.0f;
}

OvProcessor* PelEditor::getProcessor() {
    return restProcessor;
}

// ---------------------------------------------------------------------------
// Preferences and the rest

void PelEditor::setKnobDragMode(int mode) {
    // The range is tested before the array is indexed: mode 3 takes the last style, while -1 or 4
    // falls back to the vertical drag.
    const bool known = mode >= 0 && mode < static_cast<int>(std::size(kDragStyles));
    const juce::Slider::SliderStyle style = known ? kDragStyles[mode] : kDefaultDragStyle;
    for (OvImageKnob* knob : knobs) {
        knob->setSliderStyle(style);
    }
}

// Sets the pace of both the editor's poll and the click view. Calling it again while the timers
// run only changes their interval; the tool bar's timer is separate.
void PelEditor::setMeterUpdateMsec(int ms) {
    startTimer(ms);
    clickView.startTimer(ms);
}

void PelEditor::presetChanged(bool) {}

void PelEditor::resetPeaks(int code) {
    // Clears the two number readouts only. The peak marks of the meters keep falling at their own
    // rate.
    if (code == kPeakResetCode) {
        peakTextL.reset();
        peakTextR.reset();
    }
}

void PelEditor::commitFocusedEditText() {
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr) {
        return;
    }
    for (OvEditText* text : valueTexts) {
        // Matches only when the text itself has the focus. Any other focused component is left
        // alone.
        if (text == focused) {
            text->commit();
            // Asked again because the commit may have given up the focus already.
            if (juce::Component::getCurrentlyFocusedComponent() != nullptr) {
                juce::Component::unfocusAllComponents();
            }
            return;
        }
    }
}
