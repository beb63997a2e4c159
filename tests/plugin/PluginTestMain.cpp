#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The processors need the framework's message manager, on this thread.
int main(int argc, char** argv) {
    const juce::ScopedJuceInitialiser_GUI framework;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
