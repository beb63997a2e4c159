/*
 * Fits the shared processor to one product by supplying its buses, parameters and product id
 * through overrides. Parameter numbers from 0 are shifted into the larger record table in one
 * place, `getFxUIParam`. The factory at the end constructs the object first and initialises it
 * second.
 */
#include "processor/PelProcessor.h"

#include "config/PelProcessorConfig.h"
#include "container/OvRestC.h"
#include "product/ProductIdentity.h"

PelProcessor::PelProcessor() : OvProcessor(new PelProcessorConfig, makeBusesProperties()) {}

PelProcessor::BusesProperties PelProcessor::makeBusesProperties() {
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

juce::StringArray PelProcessor::getAlternateDisplayNames() const {
    juce::StringArray names;
    for (const char* name : kProductAlternateNames) {
        names.add(name);
    }
    return names;
}

bool PelProcessor::isBusesLayoutSupported(const BusesLayout& layout) const {
    return layoutSupported(layout, "PelProcessor");
}

void PelProcessor::createParameters() {
    numParams = kPelNumPublished;
    for (int i = 0; i < numParams; ++i) {
        // Index 0 takes record 18 and index 10 takes record 28.
        addParameter(new OvParameter(i, getFxUIParam(i), this));
    }
}

void PelProcessor::setupContext(OvfxContext* ctx) {
    // The cast is unchecked, so the context must really be an `OvRestContext`.
    static_cast<OvRestContext*>(ctx)->productId = kProductId;
}

FxUIParam* PelProcessor::getFxUIParam(int i) {
    // The qualified name is essential: an unqualified call would recurse without end.
    return OvProcessor::getFxUIParam(kPelFirstPublishedRecord + i);
}

void PelProcessor::getStateInformation(juce::MemoryBlock& destData) {
    writeState(destData);
}

void PelProcessor::setStateInformation(const void* data, int sizeInBytes) {
    readState(data, sizeInBytes);
    // A restored state may switch a stage on or off: the host must hear the
    // new latency now, not at the next prepareToPlay.
    UpdateLatency();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
    auto* processor = new PelProcessor;
    // Kept out of the constructor because virtual calls made while the base is being built do not
    // reach the overrides of `PelProcessor`.
    processor->initialise();
    return processor;
}
