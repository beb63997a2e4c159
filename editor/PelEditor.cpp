#include "PelEditor.h"

#include "display/MeterBarConfig.h"

#include "config/PluginIdentity.h"
#include "container/OvRestC.h"
#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"
#include "processor/PelParamIndex.h"
#include "product/ProductPresetTable.h"
#include "support/OvLog.h"

#include <iterator>

namespace {

constexpr const char* kTag = "PelEditor";

constexpr const char* kPanelAsset = "ovrane_PELLAGO_panel.png";
constexpr const char* kGridAsset = "Ovrane_Kv_DISPLAYgridSTEREO.png";
constexpr const char* kDialAsset = "Ovrane_STANDARDS_dial.png";
constexpr int kDialFrames = 131;
constexpr const char* kSelectButtonAsset = "Ovrane_Standards_SelectButton.png";
constexpr int kSelectButtonFrames = 2;
constexpr const char* kFontBlueAsset = "Ovrane_STANDARDS_displayfont_blue.png";
constexpr const char* kFontBlueNegAsset = "Ovrane_STANDARDS_displayfont_blueneg.png";
constexpr const char* kFontRedAsset = "Ovrane_STANDARDS_displayfont_red.png";
/// The blue and red display fonts are drawn one pixel tighter than their images.
constexpr int kDisplayFontSpacing = -1;

/// The strips of `kStripSpecs` that the axis labels draw.
constexpr int kHorizLabelStrip = 3;
constexpr int kVertLabelStrip = 4;
/// Frames 8 and 9 of the vertical label strip show the 40 dB and 80 dB scales.
constexpr int kVertLabelFirstFrame = 8;

/// The knob that shows the output gain, or the monitor's gain while monitoring.
constexpr int kGainKnob = 4;
constexpr int kValueTextHeight = 14; ///< pixels, right below the knob

constexpr int kPeakResetCode = 0;

/// The click display's two channel panes, in the view's own coordinates.
const juce::Rectangle<int> kPane0{1, 1, 391, 79};
const juce::Rectangle<int> kPane1{1, 97, 391, 79};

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
struct AxisMenuSpec {
    std::array<const char*, 3> items; ///< null past the last
    int (OvProcessor::*read)() const;
    void (OvProcessor::*write)(int);
    void (RestClickView::*rescale)();
    void (PelEditor::*updateLabel)();
};

const AxisMenuSpec kAxisMenus[] = {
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
const std::array<PelEditor::StripSpec, PelEditor::kNumStrips> PelEditor::kStripSpecs = {{
    {"Ovrane_STANDARD_enablebutton.png", 1, 4},        // the two enable switches
    {"Ovrane_Bypass_button.png", 1, 4},                // the onset bypass switch
    {"Ovrane_Kv_MONITORbutton.png", 1, 4},             // the monitor switch
    {"Ovrane_Kv_DISPLAYlabels_HORIZONTAL.png", 1, 4},  // the time-axis labels
    {"Ovrane_Kv_DISPLAYlabels_VERTICAL.png", 1, 14},   // the level-axis labels
}};

const std::array<PelEditor::KnobSpec, PelEditor::kNumKnobs> PelEditor::kKnobSpecs = {{
    {kPelClickThresh, 549, 72, 44, 36},
    {kPelClickTime, 662, 72, 44, 36},
    {kPelCrackThresh, 549, 192, 44, 36},
    {kPelOnsetThresh, 662, 192, 44, 36},
    {kPelGain, 464, 192, 44, 36}, // the monitor's gain while monitoring
}};

const std::array<PelEditor::ButtonSpec, PelEditor::kNumButtons> PelEditor::kButtonSpecs = {{
    {0, kPelClickEnable, true, 542, 38, 58, 32},
    {2, kPelMon, true, 599, 132, 58, 32},
    {0, kPelCrackEnable, true, 542, 158, 58, 32},
    {1, kPelOnsetBypass, true, 600, 215, 58, 32},
}};
// clang-format on

PelEditor::PelEditor(OvProcessor* processor_)
    : OvEditor(processor_), restProcessor(processor_), clickView(this),
      knobStrip(getGuiFile(kDialAsset), kDialFrames),
      selectButtonStrip(getGuiFile(kSelectButtonAsset), kSelectButtonFrames),
      fontBlue(getGuiFile(kFontBlueAsset)), fontBlueNeg(getGuiFile(kFontBlueNegAsset)),
      fontRed(getGuiFile(kFontRedAsset)), presetBank(OvPresetMgr::makeProductBank(kProductPresetTable)),
      presetMgr(OvPluginPresetMgr::create(this)), toolBar(presetMgr.get(), this, &fontBlue),
      vertAxisCtl(this), horizAxisCtl(this), levelL(kMeterFloorDb), levelR(kMeterFloorDb),
      peakL(kMeterFloorDb, kPeakFallDbPerSecond), peakR(kMeterFloorDb, kPeakFallDbPerSecond),
      meterL(kOutputMeterConfig, &levelL, &peakL), meterR(kOutputMeterConfig, &levelR, &peakR),
      peakTextL(&fontBlue, &fontRed), peakTextR(&fontBlue, &fontRed), peakReset(this, kPeakResetCode),
      paramCache(static_cast<size_t>(std::max(processor_->getNumParams(), 0)), -1.0f), background(this) {
    if (!isComplete()) {
        return; // `create` gives no editor
    }
    fontBlue.setSpacing(kDisplayFontSpacing);
    fontRed.setSpacing(kDisplayFontSpacing);

    for (const StripSpec& spec : kStripSpecs) {
        auto* strip = strips.add(new ImageStrip);
        strip->load(getGuiFile(spec.asset), spec.columns, spec.rows);
    }

    setWantsKeyboardFocus(false);
    for (size_t k = 0; k < kKnobSpecs.size(); ++k) {
        const KnobSpec& spec = kKnobSpecs[k];
        auto* knob = knobs.add(new OvImageKnob({}, restProcessor, spec.param));
        addAndMakeVisible(knob);
        knob->addListener(this);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        knob->setRange(0.0, 1.0, 0.0); // normalised values
        knob->setImageStrip(&knobStrip);
        knob->setLookAndFeel(&lookAndFeel);

        auto* text = valueTexts.add(new OvEditText(&fontBlue, &fontBlueNeg));
        text->setExplicitFocusOrder(static_cast<int>(k) + 1); // Tab walks the texts in table order
        addAndMakeVisible(text);
        text->setParameter(restProcessor, spec.param);
    }
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);

    for (const ButtonSpec& spec : kButtonSpecs) {
        auto* button = buttons.add(new OvImageButton({}));
        button->setImageStrip(strips[spec.strip]); // null past the strips
        addAndMakeVisible(button);
        button->addListener(this);
        button->setClickingTogglesState(spec.toggle);
    }

    juce::Component* const meterParts[] = {&meterL, &meterR, &peakTextL, &peakTextR, &peakReset};
    for (juce::Component* part : meterParts) {
        addAndMakeVisible(part);
    }

    presetMgr->addBank(presetBank.get());
    presetMgr->reloadUserPresets();
    addAndMakeVisible(toolBar);

    panelImage = juce::ImageFileFormat::loadFrom(getGuiFile(kPanelAsset));
    background.setImage(panelImage);
    addAndMakeVisible(background);
    background.toBack();
    addAndMakeVisible(grid);
    gridImage = juce::ImageFileFormat::loadFrom(getGuiFile(kGridAsset));
    grid.setImage(gridImage);

    vertLabels.setStrip(strips[kVertLabelStrip]);
    horizLabels.setStrip(strips[kHorizLabelStrip]);
    juce::Component* const displayParts[] = {&vertLabels, &horizLabels, &clickView, &vertAxisCtl,
                                             &horizAxisCtl};
    for (juce::Component* part : displayParts) {
        addAndMakeVisible(part);
    }

    editorWidth = kWidth;
    editorHeight = kHeight;
    setBounds(getX(), getY(), kWidth, kHeight);

    restProcessor->addChangeListener(this);
    updateVertAxisLabel();
    updateHorizAxisLabel();
    setKnobDragMode(restProcessor->getPrefKnobDragMode());
    setInterfaceScale(restProcessor->getPrefInterfaceScale());

    timerCallback();
    setMeterUpdateMsec(restProcessor->getPrefMeterUpdateMsec());
}

std::unique_ptr<PelEditor> PelEditor::create(OvProcessor* processor) {
    std::unique_ptr<PelEditor> editor(new PelEditor(processor));
    return editor->isComplete() ? std::move(editor) : nullptr;
}

PelEditor::~PelEditor() {
    stopTimer();
    // The look-and-feel goes before the knobs that use it.
    for (OvImageKnob* knob : knobs) {
        knob->setLookAndFeel(nullptr);
    }
    restProcessor->removeChangeListener(this);
}

// ---------------------------------------------------------------------------
// Layout

void PelEditor::paint(juce::Graphics&) {}

void PelEditor::resized() {
    for (size_t k = 0; k < kKnobSpecs.size(); ++k) {
        const KnobSpec& spec = kKnobSpecs[k];
        knobs[static_cast<int>(k)]->setBounds(spec.x, spec.y, spec.w, spec.h);
        valueTexts[static_cast<int>(k)]->setBounds(spec.x, spec.y + spec.h, spec.w, kValueTextHeight);
    }
    for (size_t b = 0; b < kButtonSpecs.size(); ++b) {
        const ButtonSpec& spec = kButtonSpecs[b];
        buttons[static_cast<int>(b)]->setBounds(spec.x, spec.y, spec.w, spec.h);
    }
    placeParts();
}

void PelEditor::placeParts() {
    struct Place {
        juce::Component* part;
        juce::Rectangle<int> bounds;
    };
    // clang-format off
    const Place places[] = {
        {&meterL, {457, 67, 11, 109}},
        {&meterR, {504, 67, 11, 109}},
        {&peakTextL, {452, 48, 18, 15}},
        {&peakTextR, {499, 48, 18, 15}},
        {&peakReset, {448, 48, 77, 19}},
        {&clickView, {41, 67, 393, 177}},
        {&vertLabels, {19, 64, 22, 184}},
        {&vertAxisCtl, {19, 54, 22, 194}},
        {&horizAxisCtl, {36, 50, 399, 13}},
        {&horizLabels, {36, 54, 399, 13}},
        {&toolBar, {0, 0, OvPluginMenuBar::kWidth, OvPluginMenuBar::kHeight}},
        {&grid, {41, 67, 393, 177}},
        {&background, {0, 0, kWidth, kHeight}},
    };
    // clang-format on
    // The panes first: the view rebuilds its axes over them.
    clickView.setPaneBounds(kPane0, kPane1);
    for (const Place& place : places) {
        place.part->setBounds(place.bounds);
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

void PelEditor::parameterChanged() {
    for (int i = 0; i < restProcessor->getNumParams() && i < static_cast<int>(paramCache.size()); ++i) {
        const bool unchanged = restProcessor->getParamNormalized(i) == paramCache[static_cast<size_t>(i)];
        if (!unchanged) {
            parameterChanged(i);
        }
    }
}

void PelEditor::parameterChanged(int index) {
    const OvParameter* param = restProcessor->getParam(index);
    if (param == nullptr || index >= static_cast<int>(paramCache.size())) {
        return;
    }
    const float normalised = param->getValue();
    const float plain = param->getPlainValue();
    paramCache[static_cast<size_t>(index)] = normalised;
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "parameterChanged: %d paramVal %f", index, static_cast<double>(plain));
    }
    restProcessor->paramEditSet(index, plain);

    if (index == kPelEnable) {
        toolBar.setBypassToggle(normalised == 0.0f); // bypass is the enable inverted
    }

    if (const int k = findKnobForParam(index); k >= 0) {
        knobs[k]->setValue(normalised, juce::dontSendNotification);
        valueTexts[k]->refresh();
    }
    if (const int b = findButtonForParam(index); b >= 0) {
        buttons[b]->setToggleState(normalised != 0.0f, juce::dontSendNotification);
    }
    if (index == kPelMon) {
        bindGainKnob(normalised != 0.0f);
    }
}

void PelEditor::bindGainKnob(bool monitoring) {
    const int param = monitoring ? kPelMonGain : kPelGain;
    knobs[kGainKnob]->setParameterIndex(param);
    valueTexts[kGainKnob]->setParameter(param);
}

int PelEditor::findKnobForParam(int param) const {
    for (int k = 0; k < knobs.size(); ++k) {
        if (knobs[k]->isVisible() && knobs[k]->getParameterIndex() == param) {
            return k;
        }
    }
    return -1;
}

int PelEditor::findButtonForParam(int param) const {
    for (size_t b = 0; b < kButtonSpecs.size(); ++b) {
        if (kButtonSpecs[b].param == param) {
            return static_cast<int>(b);
        }
    }
    return -1;
}

void PelEditor::updateMeters() {
    OvRestLevels levels{0.0f, 0.0f, 0};
    restProcessor->dispatch(kRestOpOutputMeter, 0, 0, &levels, nullptr);
    const bool fresh = levels.fresh != 0;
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
    const int index = static_cast<OvSlider*>(slider)->getParameterIndex();
    if (index < 0) {
        return;
    }
    restProcessor->addGestureParam(index);
    restProcessor->beginParamGesture();
}

void PelEditor::sliderValueChanged(juce::Slider* slider) {
    const int index = static_cast<OvSlider*>(slider)->getParameterIndex();
    restProcessor->setParamNormalized(index, static_cast<float>(slider->getValue()));
    parameterChanged(index);
}

void PelEditor::sliderDragEnded(juce::Slider*) {
    restProcessor->endParamGesture();
}

void PelEditor::buttonClicked(juce::Button* button) {
    const int b = buttons.indexOf(static_cast<OvImageButton*>(button));
    if (b < 0) {
        return;
    }
    const int index = kButtonSpecs[static_cast<size_t>(b)].param;
    if (index >= 0) {
        // The click has flipped the switch already: its new state is sent.
        restProcessor->setParamNormalized(index, button->getToggleState() ? 1.0f : 0.0f);
    }
}

void PelEditor::changeListenerCallback(juce::ChangeBroadcaster*) {}

// ---------------------------------------------------------------------------
// The click display's axes

juce::PopupMenu PelEditor::makeAxisMenu(Axis axis, int stored) {
    juce::PopupMenu menu;
    const AxisMenuSpec& spec = kAxisMenus[axis];
    for (size_t i = 0; i < spec.items.size() && spec.items[i] != nullptr; ++i) {
        const int choice = static_cast<int>(i);
        menu.addItem(choice + 1, spec.items[i], true, choice == stored);
    }
    return menu;
}

void PelEditor::chooseAxis(Axis axis) {
    const AxisMenuSpec& spec = kAxisMenus[axis];
    juce::PopupMenu menu = makeAxisMenu(axis, (restProcessor->*spec.read)());
    const ModalGuard::Outcome outcome =
        getModalGuard().showMenu(menu, juce::PopupMenu::Options().withParentComponent(this));
    if (outcome.ownerGone) {
        return;
    }
    if (outcome.result > 0) {
        (restProcessor->*spec.write)(outcome.result - 1);
        (clickView.*spec.rescale)();
    }
    (this->*spec.updateLabel)();
}

void PelEditor::updateHorizAxisLabel() {
    horizLabels.setFrame(getClickHorizAxis());
}

void PelEditor::updateVertAxisLabel() {
    vertLabels.setFrame(getClickVertAxis() + kVertLabelFirstFrame);
}

int PelEditor::getClickHorizAxis() {
    return restProcessor->getClickHorizAxis();
}

int PelEditor::getClickVertAxis() {
    return restProcessor->getClickVertAxis();
}

bool PelEditor::isClickModuleEnabled() {
    return restProcessor->getParamValue(kPelEnable) != 0.0f;
}

OvProcessor* PelEditor::getProcessor() {
    return restProcessor;
}

// ---------------------------------------------------------------------------
// Preferences and the rest

void PelEditor::setKnobDragMode(int mode) {
    const bool known = mode >= 0 && mode < static_cast<int>(std::size(kDragStyles));
    const juce::Slider::SliderStyle style = known ? kDragStyles[mode] : kDefaultDragStyle;
    for (OvImageKnob* knob : knobs) {
        knob->setSliderStyle(style);
    }
}

void PelEditor::setMeterUpdateMsec(int ms) {
    startTimer(ms);
    clickView.startTimer(ms);
}

void PelEditor::presetChanged(bool) {}

void PelEditor::resetPeaks(int code) {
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
        if (text == focused) {
            text->commit();
            if (juce::Component::getCurrentlyFocusedComponent() != nullptr) {
                juce::Component::unfocusAllComponents();
            }
            return;
        }
    }
}
