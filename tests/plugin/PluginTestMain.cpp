#include "common/TestDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The processors need the framework's message manager, on this thread; the
// editor's windows need a display, which must exist before the framework
// starts.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const TestDisplay display(!GTEST_FLAG_GET(list_tests));
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
