#include "processor/OvProcessor.h"

// The preferences dialog is being built; until then it offers nothing.
bool OvProcessor::showPrefsDialog(bool showLogging) {
    juce::ignoreUnused(showLogging);
    return false;
}
