// The processor's preferences: each key with its default and its limits, and
// the choice lists that the preferences dialog offers.

#include "processor/OvProcessor.h"

#include <algorithm>

namespace {

/// An integer preference: its key, the value of a missing key, and the range
/// its reader keeps it in.
struct IntPref {
    const char* key;
    // A missing key yields this value, and so does a missing properties file. `readClamped` clamps
    // it too, so it has to lie within `lo` and `hi`.
    int fallback;
    int lo;
    int hi;
};

// The zero limits are placeholders: passing this record to `readClamped` would turn every stored
// scale into 0.
constexpr IntPref kInterfaceScale{"InterfaceScale", 0, 0, 0}; // own rule: 0 or less is 100
constexpr IntPref kMeterUpdateMsec{"MeterUpdateMsec", 50, 20, 500};
constexpr IntPref kKnobDragMode{"KnobDragMode", 2, 0, 3};
constexpr IntPref kLogLevel{"LogLevel", 0, 0, 5};
constexpr const char* kShowValuePopups = "ShowValuePopups";
constexpr const char* kClickHorizAxis = "ClickHorizAxis";
constexpr const char* kClickVertAxis = "ClickVertAxis";
constexpr int kFullScalePercent = 100;

int readStored(const juce::PropertiesFile* prefs, const IntPref& pref) {
    return prefs ? prefs->getIntValue(pref.key, pref.fallback) : pref.fallback;
}

// Limits are applied on reading, so a value edited by hand in the file is caught as well: a stored
// "KnobDragMode" of 7 reads as 3. `std::clamp` requires `lo` not to exceed `hi`.
int readClamped(const juce::PropertiesFile* prefs, const IntPref& pref) {
    return std::clamp(readStored(prefs, pref), pref.lo, pref.hi);
}

// Stores the value as given, without the key's limits; without a properties file the change is
// dropped silently.
void write(juce::PropertiesFile* prefs, const char* key, int value) {
    if (prefs) {
        prefs->setValue(key, value);
    }
}

juce::Array<juce::var> valuesOf(std::initializer_list<int> values) {
    juce::Array<juce::var> out;
    for (const int v : values) {
        out.add(v);
    }
    return out;
}

} // namespace

int OvProcessor::getPrefInterfaceScale() const {
    // Takes the unclamped value, which has no upper limit: a missing key gives 0 and so 100, -50
    // also gives 100, and 175 stays 175 although the dialog does not offer it.
    const int percent = readStored(prefs.get(), kInterfaceScale);
    return percent <= 0 ? kFullScalePercent : percent;
}

int OvProcessor::getPrefMeterUpdateMsec() const {
    // A stored 5 reads as 20 and a stored 1000 as 500, so a setter followed by this getter may
    // return a different number.
    return readClamped(prefs.get(), kMeterUpdateMsec);
}

int OvProcessor::getPrefKnobDragMode() const {
    return readClamped(prefs.get(), kKnobDragMode);
}

int OvProcessor::getPrefLogLevel() const {
    return readClamped(prefs.get(), kLogLevel);
}

bool OvProcessor::getPrefShowValuePopups() const {
    return prefs ? prefs->getBoolValue(kShowValuePopups, true) : true;
}

void OvProcessor::setPrefInterfaceScale(int percent) {
    write(prefs.get(), kInterfaceScale.key, percent);
}

void OvProcessor::setPrefMeterUpdateMsec(int ms) {
    write(prefs.get(), kMeterUpdateMsec.key, ms);
}

void OvProcessor::setPrefKnobDragMode(int mode) {
    write(prefs.get(), kKnobDragMode.key, mode);
}

void OvProcessor::setPrefLogLevel(int level) {
    write(prefs.get(), kLogLevel.key, level);
}

int OvProcessor::getClickHorizAxis() const {
    // No range applies here: whatever integer is stored comes back, and callers must cope with it.
    return prefs ? prefs->getIntValue(kClickHorizAxis, 0) : 0;
}

void OvProcessor::setClickHorizAxis(int value) {
    write(prefs.get(), kClickHorizAxis, value);
}

int OvProcessor::getClickVertAxis() const {
    return prefs ? prefs->getIntValue(kClickVertAxis, 0) : 0;
}

void OvProcessor::setClickVertAxis(int value) {
    write(prefs.get(), kClickVertAxis, value);
}

// The one list behind both the values and the texts of the scale, so an entry added here appears
// in both at the same position.
juce::Array<int> OvProcessor::getInterfaceScaleChoices() {
    return {100, 125, 150, 200};
}

juce::Array<juce::var> OvProcessor::getInterfaceScaleValues() {
    juce::Array<juce::var> out;
    for (const int percent : getInterfaceScaleChoices()) {
        out.add(percent);
    }
    return out;
}

juce::StringArray OvProcessor::getInterfaceScaleTexts() {
    juce::StringArray out;
    for (const int percent : getInterfaceScaleChoices()) {
        out.add(juce::String(percent) + "%");
    }
    return out;
}

// Values and texts are paired by position, so this list and `getKnobDragModeTexts` must change
// together, along with the limits of `kKnobDragMode`.
juce::Array<juce::var> OvProcessor::getKnobDragModeValues() {
    return valuesOf({0, 1, 2, 3});
}

juce::StringArray OvProcessor::getKnobDragModeTexts() {
    return {"Circular", "Horizontal", "Vertical", "Horizontal & Vertical"};
}

// Each entry must lie within 20 to 500, or the getter would return a number other than the chosen
// one. The default of 50 is among them.
juce::Array<juce::var> OvProcessor::getMeterUpdateValues() {
    return valuesOf({25, 50, 100, 250, 500});
}

juce::StringArray OvProcessor::getMeterUpdateTexts() {
    return {"25 msec", "50 msec", "100 msec", "250 msec", "500 msec"};
}

// Covers the whole range of `kLogLevel`; a level added here also needs a higher `hi` there and a
// text below.
juce::Array<juce::var> OvProcessor::getLogLevelValues() {
    return valuesOf({0, 1, 2, 3, 4, 5});
}

juce::StringArray OvProcessor::getLogLevelTexts() {
    return {"None", "Critical", "Error", "Info", "Debug", "Detailed"};
}
