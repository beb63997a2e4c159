/*
 * Gives a label the shared dialog look, with only the justification left to the caller.
 */
#include "DialogLabel.h"

namespace {

constexpr float kFontHeight = 15.0f;

} // namespace

void DialogLabelStyle(juce::Label& label, juce::Justification justification) {
    label.setFont(juce::Font(kFontHeight, juce::Font::plain).withTypefaceStyle("Regular"));
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
    // These ids colour the label's text editor, not its resting text.
    label.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}
