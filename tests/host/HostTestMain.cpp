/// The tests through the built binary run on the framework's message thread,
/// as a host's calls do, and in folders of their own: the plug-in writes its
/// preferences under HOME, never into the real user's. It finds its images in
/// the build tree, and its editor opens on a display of the tests' own.

#include "HostedPlugin.h"
#include "common/TestDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const auto home = juce::File::createTempFile("home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_DATA_HOME", home.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", home.getChildFile("config").getFullPathName().toRawUTF8(), 1);

    HostedPluginUseStagedData();
    // The editor's tests move the pointer and type: never on the user's own
    // display, always on a private one.
    unsetenv("DISPLAY");

    int result = 0;
    {
        testing::InitGoogleTest(&argc, argv);
        const TestDisplay display(!GTEST_FLAG_GET(list_tests));
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
