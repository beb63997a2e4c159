#pragma once
/// The processor of Pellago 6: it publishes the eleven parameters of the
/// click module, records 18 to 28 of the restoration container's table, with
/// "Bypass" as "Pellago Enable" inverted, builds its contexts for product 57,
/// and saves its state as the eleven normalised values.
///
/// The state chunk is 44 bytes: parameter i's normalised value as a
/// little-endian IEEE-754 32-bit float at byte 4i, with no header. A shorter
/// chunk is ignored, bytes past 44 are ignored, and a value that is not a
/// finite number leaves its parameter as it was. Restoring sends the new
/// latency to the host.

#include "processor/OvProcessor.h"

/// The first record of the table that the product publishes.
inline constexpr int kPelFirstPublishedRecord = 18;
inline constexpr int kPelNumPublished = 11;

class PelProcessor : public OvProcessor {
public:
    PelProcessor();

    /// "PEL6", "Pelgo6".
    juce::StringArray getAlternateDisplayNames() const override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;
    /// A new `PelEditor` for this processor; defined with the editor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void createParameters() override;
    void setupContext(OvfxContext* ctx) override;
    FxUIParam* getFxUIParam(int i) override;

    /// One input and one output bus, both stereo and enabled.
    static BusesProperties makeBusesProperties();
};
