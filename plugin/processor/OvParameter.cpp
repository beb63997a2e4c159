/*
 * Translates between the host's normalised 0..1 values and the plain values of one effect record.
 * Reads take the processor's shown copy of the plain value and normalise it through the record,
 * while writes go to the processor's writePublished, which reports whether the shown value
 * changed. A change is passed to notePartnerOwed, because the bypass and its enable parameter are
 * two views of one record and the other view must be announced as well. The bypass class reuses
 * the base methods and inverts the values on the way in and out.
 */
#include "processor/OvParameter.h"

#include "container/FxUIParam.h"
#include "processor/OvProcessor.h"
#include "support/OvLog.h"

#include <cmath>

namespace {

constexpr const char* kTag = "OvProcessor";
constexpr int kMaxTextLength = static_cast<int>(kFxUITextSize) - 1; ///< characters of a record text
constexpr int kAaxNumSteps = 2048;

/// A record text as a framework string, cut to `maxLength` characters when
/// that is above 0.
juce::String recordText(const char* text, int maxLength) {
    juce::String s = juce::String::fromUTF8(text).substring(0, kMaxTextLength);
    return maxLength > 0 && maxLength < s.length() ? s.substring(0, maxLength) : s;
}

} // namespace

OvParameter::OvParameter(int index_, FxUIParam* record_, OvProcessor* processor_)
    : index(index_), record(record_), processor(processor_) {}

float OvParameter::fromNormalised(float normalised) const {
    return record ? FxUIParamFromNormalized(record, normalised) : 0.0f;
}

float OvParameter::toNormalised(float plain) const {
    return record ? FxUIParamToNormalized(record, plain) : 0.0f;
}

float OvParameter::normalisedAfterWrite(float normalised) const {
    // The trip to plain and back applies the record's own rounding and limits without writing
    // anything.
    return toNormalised(fromNormalised(normalised));
}

float OvParameter::getValue() const {
    return toNormalised(getPlainValue());
}

void OvParameter::setValue(float newValue) {
    if (!record || std::isnan(newValue)) {
        return;
    }
    // In pickUp mode the value passed on is the normalised one. A write that leaves the shown
    // value as it was gives false, so nothing is owed to the partner.
    if (processor->writePublished(index, newValue, OvProcessor::PublishedWrite::pickUp)) {
        processor->notePartnerOwed(*this);
    }
}

float OvParameter::getDefaultValue() const {
    return record ? toNormalised(FxUIParamGetDefault(record)) : 0.0f;
}

juce::String OvParameter::getName(int maximumStringLength) const {
    if (!record) {
        return {};
    }
    char name[kFxUITextSize];
    FxUIParamGetName(record, name, sizeof name);
    const juce::String s = recordText(name, 0);
    // A limit of 0 gives the empty text here and a negative one means no limit, unlike getText,
    // where 0 also means uncut.
    return maximumStringLength >= 0 && maximumStringLength < s.length() ? s.substring(0, maximumStringLength)
                                                                        : s;
}

juce::String OvParameter::getLabel() const {
    if (!record) {
        return {};
    }
    char unit[kFxUITextSize];
    // The unit is chosen for the value shown at this moment, so the label can change as the value
    // moves.
    FxUIParamKindFormatUnit(record->kind, getPlainValue(), unit, sizeof unit);
    return recordText(unit, 0);
}

int OvParameter::getNumSteps() const {
    if (isDiscrete()) {
        // Both ends count as steps: a range of 0 to 3 gives 3 - 0 + 1 = 4.
        return static_cast<int>(getMaxValue() - getMinValue() + 1.0f);
    }
    return processor->wrapperType == juce::AudioProcessor::wrapperType_AAX
               ? kAaxNumSteps
               : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool OvParameter::isDiscrete() const {
    return record && (FxUIParamGetFlags(record) & kFxUIParamInteger) != 0;
}

juce::String OvParameter::getText(float normalisedValue, int maximumStringLength) const {
    if (!record) {
        return {};
    }
    char text[kFxUITextSize];
    FxUIParamGetNumberText(record, fromNormalised(normalisedValue), text, sizeof text);
    return recordText(text, maximumStringLength);
}

float OvParameter::getValueForText(const juce::String& text) const {
    return record ? toNormalised(FxUIParamParseText(record, text.toRawUTF8())) : 0.0f;
}

float OvParameter::getPlainValue() const {
    return processor->getShownValue(index);
}

float OvParameter::getMinValue() const {
    return record ? FxUIParamGetMin(record) : 0.0f;
}

float OvParameter::getMaxValue() const {
    return record ? FxUIParamGetMax(record) : 0.0f;
}

bool OvParameter::affectsLatency() const {
    return record && (FxUIParamGetFlags(record) & kFxUIParamAffectsLatency) != 0;
}

juce::String OvParameter::getTextWithUnits(float normalised) const {
    if (!record) {
        return {};
    }
    char text[kFxUITextSize];
    FxUIParamGetValueText(record, fromNormalised(normalised), text, sizeof text);
    return recordText(text, 0);
}

void OvParameter::setPlainValueNotifying(float plain) {
    const float normalised = toNormalised(plain);
    setValue(normalised);
    sendValueChangedMessageToListeners(normalised);
}

void OvParameter::setPlainValueQuiet(float plain) {
    if (!record || std::isnan(plain)) {
        return;
    }
    // In plain mode the value is in the record's own unit, so no normalising comes before it.
    if (processor->writePublished(index, plain, OvProcessor::PublishedWrite::plain)) {
        processor->notePartnerOwed(*this);
    }
    // Listeners get the value read back after the write, so they see what was kept, for example
    // after clamping.
    sendValueChangedMessageToListeners(getValue());
}

// ---------------------------------------------------------------------------

float OvBypassParameter::getValue() const {
    // An enable of 0 reads as bypass 1, and any other enable as bypass 0.
    return fromEnable(OvParameter::getValue());
}

void OvBypassParameter::setValue(float newValue) {
    if (std::isnan(newValue)) {
        return;
    }
    // Tested before the write, so an offline instance keeps its enable value whatever the host
    // sends to the bypass.
    if (processor->isInAudioSuite()) {
        if (OvLogGetLevel() >= kOvLogInfo) {
            OvLogInfo(kTag, "ignoring OvBypassParameter::setValue %f in AAX AudioSuite",
                      static_cast<double>(newValue));
        }
        return;
    }
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "OvBypassParameter::setValue %f", static_cast<double>(newValue));
    }
    // The base write hands this object on as the one written, so the partner then owed a
    // notification is the enable parameter. A bypass of 1 arrives there as 0.
    OvParameter::setValue(toEnable(newValue));
}

float OvBypassParameter::getDefaultValue() const {
    return fromEnable(OvParameter::getDefaultValue());
}

juce::String OvBypassParameter::getName(int) const {
    return "Bypass";
}

juce::String OvBypassParameter::getText(float value, int) const {
    // The value is the bypass, not the enable, and anything but 0 reads as on, so 0.5 gives "On".
    return value != 0.0f ? "On" : "Off";
}
