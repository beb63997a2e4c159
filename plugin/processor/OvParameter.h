#pragma once
/// A host parameter over one record of the effect container's table: the host
/// sees the record's value normalised to 0..1, its name, its unit and its
/// texts, and writes it through `setValue`, the one entry for host automation,
/// the state chunk and every normalised write.
///
/// Values are shown from the processor's copy of each published value, which
/// the processor's one writer of published values, `writePublished`, keeps
/// with the record. The record itself briefly holds the defaults of a new
/// effect while the processor rebuilds it for a new stream format; the copy
/// does not, so that the host, the editor's poll and the state chunk never
/// see that.
///
/// Threads: `setValue` runs on whatever thread calls it (the audio thread for
/// VST3 automation) and takes the processor's processing lock, which
/// `processBlock` never takes. The reads take no lock. The quiet writes are for
/// the message thread.

#include <juce_audio_processors/juce_audio_processors.h>

struct FxUIParam;
class OvProcessor;

class OvParameter : public juce::AudioProcessorParameter {
public:
    /// `record` may be null (a parameter past the end of the table): such a
    /// parameter reads 0, shows no texts and ignores writes.
    OvParameter(int index, FxUIParam* record, OvProcessor* processor);

    float getValue() const override;
    /// Applies the record's pick-up rule, clamps, runs the record's callback
    /// and hands the value to the audio thread. A value that is not a number
    /// is ignored.
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    /// The record's name, at most 127 characters and at most `maximumStringLength`.
    juce::String getName(int maximumStringLength) const override;
    /// The unit of the current value ("ms", "dB", "kHz").
    juce::String getLabel() const override;
    /// Whole steps of an integer record; otherwise 2048 under the AAX wrapper
    /// and the framework's default elsewhere.
    int getNumSteps() const override;
    bool isDiscrete() const override;
    /// The number without its unit, cut to `maximumStringLength` when that is above 0.
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    /// The normalised value of the first number in the text, limited to the
    /// range; a text without a number stands for 0.
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override { return true; }

    FxUIParam* getUIParam() const { return record; }
    int getIndex() const { return index; }
    /// The current value in the record's own unit.
    float getPlainValue() const;
    float getMinValue() const;
    float getMaxValue() const;
    bool affectsLatency() const;
    float toNormalised(float plain) const;
    /// The normalised value that a write of `normalised` leaves: the
    /// record's plain value, rounded as the record keeps it.
    float normalisedAfterWrite(float normalised) const;
    /// The full text, number and unit, of a normalised value: what value texts show.
    juce::String getTextWithUnits(float normalised) const;
    /// Writes a plain value through `setValue` and tells the host.
    void setPlainValueNotifying(float plain);
    /// Writes a plain value as it stands (no pick-up rule) and tells the host.
    void setPlainValueQuiet(float plain);

protected:
    const int index;
    FxUIParam* const record;
    OvProcessor* const processor;

private:
    float fromNormalised(float normalised) const;
};

/// The host's bypass switch: the published parameter `index` ("Pellago
/// Enable"), inverted. The processor owns it outside the framework's parameter
/// list. An offline (AudioSuite) instance under the AAX wrapper ignores writes.
class OvBypassParameter : public OvParameter {
public:
    using OvParameter::OvParameter;

    /// The bypass that a normalised enable shows as: 1 (bypassed) when the
    /// enable is off, else 0.
    static float fromEnable(float enable) { return enable == 0.0f ? 1.0f : 0.0f; }
    /// The normalised enable that a write of `bypass` gives: off for any
    /// value but 0.
    static float toEnable(float bypass) { return bypass == 0.0f ? 1.0f : 0.0f; }

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    /// "On" when bypassed, else "Off".
    juce::String getText(float value, int maximumStringLength) const override;
};
