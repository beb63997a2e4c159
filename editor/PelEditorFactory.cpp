// The processor's window, defined here so that the processor needs nothing
// of the editor.

#include "PelEditor.h"

#include "processor/PelProcessor.h"

juce::AudioProcessorEditor* PelProcessor::createEditor() {
    return PelEditor::create(this).release();
}

bool PelProcessor::hasEditor() const {
    return true;
}
