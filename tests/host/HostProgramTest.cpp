// The stand-in host as a user runs it: a WAV file in, the repaired file out,
// and clear refusals that leave existing files alone.

#include "host/PluginRig.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The status for a command line that cannot be understood, compared exactly; the other refusals
// are only checked to be non-zero.
constexpr int kExitUsage = 2;
constexpr const char* kPrecious = "an earlier render that must survive";

struct Result {
    // Stays at -1 when the child cannot be started, so a failed launch passes no check for 0 or
    // kExitUsage; tests that accept every non-zero status look for a message as well.
    int exitCode = -1;
    juce::String output; ///< standard output and error together
};

enum class Display { kTests, kNone };

/// Runs the host program with these arguments, through the shell when a
/// file-size limit is given (in 512-byte blocks), on the tests' display or
/// with none.
Result RunHost(const juce::StringArray& args, int fileSizeLimit = 0, Display display = Display::kTests) {
    // The parts are wrapped from the outside in: the shell sets the limit and execs what follows,
    // env drops DISPLAY for the child alone, and the host program comes last with its arguments.
    // Through "$0" and "$@" each argument stays a word of its own, so paths may hold spaces.
    juce::StringArray command;
    if (fileSizeLimit > 0) {
        // Ignoring SIGXFSZ turns the limit into a failing write.
        command.addArray({"/bin/sh", "-c",
                          "trap '' XFSZ; ulimit -f " + juce::String(fileSizeLimit) + "; exec \"$0\" \"$@\""});
    }
    if (display == Display::kNone) {
        command.addArray({"env", "-u", "DISPLAY"});
    }
    command.add(rig::HostProgram().getFullPathName());
    command.addArray({"--plugin", rig::Bundle().getFullPathName()});
    command.addArray(args);
    juce::ChildProcess child;
    Result result;
    if (!child.start(command)) {
        result.output = "could not start " + command.joinIntoString(" ");
        return result;
    }
    // Reads until the child closes its output, and only then waits for it to exit; waiting first
    // could leave a child stuck on a full pipe until the 60 seconds are over.
    result.output = child.readAllProcessOutput();
    child.waitForProcessToFinish(60000);
    result.exitCode = static_cast<int>(child.getExitCode());
    return result;
}

rig::Channels Clip(int numChannels, double sampleRate, double seconds) {
    const auto n = static_cast<size_t>(sampleRate * seconds);
    rig::Channels channels;
    for (int c = 0; c < numChannels; ++c) {
        channels.push_back(sig::Music(n, sampleRate, 0.5, 40 + static_cast<uint32_t>(c)));
    }
    return channels;
}

TEST(HostProgram, KeepsLengthRateChannelsAndDepthAndLinesUpWithTheInput) {
    const struct {
        int numChannels;
        double sampleRate;
        int bitDepth;
        double seconds;
    } cases[] = {
        {1, 44100.0, 16, 1.3},
        {2, 48000.0, 24, 2.1},
        {2, 96000.0, 32, 0.7},
        {1, 8000.0, 8, 1.0},
    };
    // One folder serves all rows, so from the second row on out.wav already exists and a
    // successful run has to replace it.
    rig::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.numChannels << " ch, " << c.sampleRate << " Hz, " << c.bitDepth << "-bit");
        const auto in = scratch.dir.getChildFile("in.wav");
        const auto out = scratch.dir.getChildFile("out.wav");
        ASSERT_TRUE(
            rig::WriteWav(in, Clip(c.numChannels, c.sampleRate, c.seconds), c.sampleRate, c.bitDepth));
        const auto result = RunHost({in.getFullPathName(), out.getFullPathName()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto source = rig::ReadWav(in);
        const auto repaired = rig::ReadWav(out);
        // The loop below indexes both files by channel, so a differing count has to end the test
        // here.
        ASSERT_EQ(repaired.channels.size(), source.channels.size());
        EXPECT_EQ(repaired.sampleRate, source.sampleRate);
        EXPECT_EQ(repaired.bitDepth, source.bitDepth);
        EXPECT_EQ(repaired.isFloat, source.isFloat);
        for (size_t ch = 0; ch < source.channels.size(); ++ch) {
            ASSERT_EQ(repaired.channels[ch].size(), source.channels[ch].size());
            double correlation = 0.0;
            // Asked both ways round, so that output running late and output running early each
            // have a check; the program has to make up for the plug-in's latency.
            EXPECT_EQ(sig::BestLag(source.channels[ch], repaired.channels[ch], 1000, &correlation), 0u);
            EXPECT_EQ(sig::BestLag(repaired.channels[ch], source.channels[ch], 1000), 0u);
            EXPECT_GT(correlation, 0.9); // the repairs change the music a little
        }
    }
}

TEST(HostProgram, ABypassedRunGivesTheInputBackBitForBit) {
    const struct {
        int bitDepth;
        // The largest difference allowed in one sample, with equality accepted: 0.0 demands equal
        // values, and 1e-10 is -200 dBFS, as 10^(-200/20).
        double tolerance;
    } cases[] = {
        {16, 0.0},
        {24, 0.0},
        // The output meter writes samples below -200 dBFS as zeros, so that no
        // denormal-sized value travels on; only float files can hold them.
        {32, 1e-10},
    };
    rig::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitDepth << "-bit");
        const auto in = scratch.dir.getChildFile("in.wav");
        const auto out = scratch.dir.getChildFile("out.wav");
        ASSERT_TRUE(rig::WriteWav(in, Clip(2, 44100.0, 1.0), 44100.0, c.bitDepth));
        const auto result = RunHost({"--set", "Bypass=On", in.getFullPathName(), out.getFullPathName()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto source = rig::ReadWav(in);
        const auto bypassed = rig::ReadWav(out);
        ASSERT_EQ(bypassed.channels.size(), 2u);
        // The switch's 10 ms fade is over within the pre-roll: every sample counts.
        for (size_t ch = 0; ch < 2; ++ch) {
            // Must hold before the comparison, which gets bare pointers and the source's length
            // and would read past the end of a shorter output.
            ASSERT_EQ(bypassed.channels[ch].size(), source.channels[ch].size());
            EXPECT_LE(sig::MaxAbsDiff(source.channels[ch].data(), bypassed.channels[ch].data(),
                                      source.channels[ch].size()),
                      c.tolerance);
        }
    }
}

TEST(HostProgram, SetsParametersByNameAndShowsWhatTheyTook) {
    rig::ScratchDir scratch;
    const auto in = scratch.dir.getChildFile("in.wav");
    const auto out = scratch.dir.getChildFile("out.wav");
    ASSERT_TRUE(rig::WriteWav(in, Clip(1, 48000.0, 0.5), 48000.0, 16));
    // The second setting has a small first letter and spaces around the equals sign; the output is
    // still expected to show "Crack enable", so neither may stop the name from matching.
    const auto result = RunHost({"--set", "Click thresh=8", "--set", "crack enable = Off",
                                 in.getFullPathName(), out.getFullPathName()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The typed 8 is expected back as "8.0 dB", a formatted value with its unit, not an echo of
    // the argument.
    EXPECT_TRUE(result.output.contains("Click thresh = 8.0 dB")) << result.output;
    EXPECT_TRUE(result.output.contains("Crack enable = Off")) << result.output;
    // Without the crackle stage the latency is the click remover's alone.
    EXPECT_FALSE(result.output.contains("648 samples")) << result.output;
}

/// Each refusal: a clear message, a failing exit, the existing output as it
/// was, and nothing left behind.
TEST(HostProgram, RefusesWhatItCannotDoAndLeavesTheOutputAlone) {
    // How in.wav is prepared for a row; kMissing leaves no file there.
    enum Input { kGood, kMissing, kText, kThreeChannels, kLowRate, kHighRate };
    const struct {
        const char* what;
        Input input;
        juce::StringArray extra;
        const char* message;
        int fileSizeLimit;
    } cases[] = {
        {"a missing file", kMissing, {}, "cannot open", 0},
        {"a text file", kText, {}, "as a WAV file", 0},
        {"three channels", kThreeChannels, {}, "has 3 channels", 0},
        {"2000 Hz", kLowRate, {}, "2000 Hz", 0},
        {"384000 Hz", kHighRate, {}, "384000 Hz", 0},
        {"an unknown parameter", kGood, {"--set", "Click treshold=8"}, "no parameter \"Click treshold\"", 0},
        {"a setting without a value", kGood, {"--set", "Click thresh"}, "NAME=VALUE", 0},
        {"a full disk", kGood, {}, "writing", 64},
    };
    rig::ScratchDir scratch;
    const auto in = scratch.dir.getChildFile("in.wav");
    const auto out = scratch.dir.getChildFile("out.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous row's input, without which kMissing would find a file unless its
        // row came first.
        in.deleteFile();
        switch (c.input) {
        case kGood:
            // Two seconds of 24-bit stereo are 44100 * 2 * 2 * 3 = 529200 bytes of samples, far
            // over the 64 * 512 = 32768 bytes that the full-disk row allows, so writing an output
            // of that size has to fail partway.
            ASSERT_TRUE(rig::WriteWav(in, Clip(2, 44100.0, 2.0), 44100.0, 24));
            break;
        case kMissing:
            break;
        case kText:
            ASSERT_TRUE(in.replaceWithText("RIFF? no, just words\n"));
            break;
        case kThreeChannels:
            ASSERT_TRUE(rig::WriteWav(in, Clip(3, 44100.0, 0.1), 44100.0, 16));
            break;
        case kLowRate:
            ASSERT_TRUE(rig::WriteWav(in, Clip(1, 2000.0, 0.5), 2000.0, 16));
            break;
        case kHighRate:
            ASSERT_TRUE(rig::WriteWav(in, Clip(1, 384000.0, 0.1), 384000.0, 16));
            break;
        }
        // Written anew for each row, so damage done by one refusal does not count against the
        // next.
        ASSERT_TRUE(out.replaceWithText(kPrecious));
        auto args = c.extra;
        args.addArray({in.getFullPathName(), out.getFullPathName()});
        const auto result = RunHost(args, c.fileSizeLimit);
        EXPECT_NE(result.exitCode, 0) << result.output;
        EXPECT_TRUE(result.output.contains(c.message)) << result.output;
        EXPECT_EQ(out.loadFileAsString(), kPrecious);
        // Input and output are the two files expected, or the output alone when the input was
        // never made. Three files after a good input give 1, a stray temporary file for instance;
        // -1 would mean that the output is gone.
        const int leftBehind =
            scratch.dir.getNumberOfChildFiles(juce::File::findFiles) - (in.exists() ? 2 : 1);
        EXPECT_EQ(leftBehind, 0);
    }
}

TEST(HostProgram, SaysHowToCallItWhenTheFilesAreMissing) {
    // One path where two are needed, two paths for the editor, and an option without its value.
    // The test creates none of these files, so the refusal has to come from the arguments alone.
    const juce::StringArray calls[] = {{"only-one.wav"}, {"--editor", "a.wav", "b.wav"}, {"--screenshot"}};
    for (const auto& args : calls) {
        SCOPED_TRACE(args.joinIntoString(" "));
        const auto result = RunHost(args);
        EXPECT_EQ(result.exitCode, kExitUsage);
        EXPECT_TRUE(result.output.contains("usage: pellago-host") || result.output.contains("needs a value"))
            << result.output;
    }
}

/// A picture of the editor as it plays a file: the window's own pixels, the
/// plug-in's view in it, at the editor's size.
TEST(HostProgram, SavesAPictureOfTheEditorPlayingAFile) {
    // The picture must match these sizes exactly, so a window frame around the editor or a scaled
    // view would fail.
    constexpr int kEditorWidth = 722;
    constexpr int kEditorHeight = 268;
    rig::ScratchDir scratch;
    const auto in = scratch.dir.getChildFile("in.wav");
    const auto picture = scratch.dir.getChildFile("editor.png");
    auto clip = Clip(2, 48000.0, 1.0);
    for (auto& channel : clip) {
        // At 48000 Hz these lie 0.1, 0.4 and 0.7 seconds into the one-second clip, at the same
        // places in both channels.
        sig::AddClicks(channel, {4800, 19200, 33600}, 0.6f);
    }
    ASSERT_TRUE(rig::WriteWav(in, clip, 48000.0, 24));
    const auto result = RunHost({"--screenshot", picture.getFullPathName(), in.getFullPathName()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto image = juce::ImageFileFormat::loadFrom(picture);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), kEditorWidth);
    EXPECT_EQ(image.getHeight(), kEditorHeight);
    // The panel's artwork, not an empty window.
    std::set<juce::uint32> colours;
    // Every fourth pixel each way gives 181 * 67 = 12127 samples, plenty to tell artwork from a
    // window of one or a few flat colours.
    for (int y = 0; y < image.getHeight(); y += 4) {
        for (int x = 0; x < image.getWidth(); x += 4) {
            colours.insert(image.getPixelAt(x, y).getARGB());
        }
    }
    EXPECT_GT(colours.size(), 50u);
}

TEST(HostProgram, TheLiveModesNameAMissingDisplay) {
    const juce::StringArray calls[] = {{"--editor"}, {"--screenshot", "picture.png"}};
    for (const auto& args : calls) {
        SCOPED_TRACE(args[0]);
        const auto result = RunHost(args, 0, Display::kNone);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.output.contains("no display")) << result.output;
    }
}

TEST(HostProgram, NamesAMissingOutputFolder) {
    rig::ScratchDir scratch;
    const auto in = scratch.dir.getChildFile("in.wav");
    ASSERT_TRUE(rig::WriteWav(in, Clip(1, 44100.0, 0.2), 44100.0, 16));
    // getChildFile only forms the path and creates nothing, so the folders "no" and "such" are
    // both absent when the program runs.
    const auto result =
        RunHost({in.getFullPathName(), scratch.dir.getChildFile("no/such/out.wav").getFullPathName()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.output.contains("cannot write beside")) << result.output;
}

} // namespace
