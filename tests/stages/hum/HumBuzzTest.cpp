/*
 * Drives the stage with synthetic signals in small blocks and checks what comes out on the main
 * outputs and on the monitor outputs. Settings are handed over as pending values and take effect
 * as audio is processed, so a test sets them first and then plays. Frequency responses are
 * measured on a fresh stage per tone, while the tests of changes, monitor switching and reset keep
 * one stage and play several stretches through it, since its filter memory carries on from call to
 * call. Exact equality is asked for where a path must not touch the samples, and a tolerance in
 * decibels where filters are at work.
 */
#include "stages/hum/HumBuzz.h"

#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr size_t kCall = 256;   ///< samples per call, as the chain gives them at 48000 Hz
// The length of a fade in samples: 0.010 s * 48000 Hz = 480. The monitor test skips this many
// samples before it asks for silence.
constexpr size_t kRamp = 480;   ///< 10 ms
constexpr double kSettle = 3.0; ///< seconds: the notches and the steep filters ring for long

using Setting = std::pair<HumBuzzParam, float>;

/// A stage driven as the chain drives it: values through the pending
/// hand-off (the monitor switch set at once), audio in place through
/// `FxProcess`, the removed signal into separate monitor buffers.
struct Stage {
    // The handle owns the stage and releases it through HumBuzzFree. The other methods use it
    // without a null check, so a Stage must be built with a channel count that HumBuzzCreate
    // accepts, 1 or 2 in these tests.
    MemHandle<HumBuzz, HumBuzzFree> fx;
    int channels;

    explicit Stage(int numChannels = 1, std::initializer_list<Setting> settings = {})
        : fx(HumBuzzCreate(kRate, numChannels)), channels(numChannels) {
        for (const auto& [param, value] : settings) {
            Set(param, value);
        }
    }
    void Set(HumBuzzParam p, float v) { FxParamSetPending(&fx->param[p], v); }
    void SetMonitor(bool on) { FxParamSetValue(&fx->param[kHumBuzzMonitor], on ? 1.0f : 0.0f); }

    /// Every channel hears `in`; each channel's main and monitor outputs.
    struct Heard {
        std::vector<sig::Signal> main;
        std::vector<sig::Signal> monitor;
    };

    // Copies `in` to each channel and works on the copies in place, so h.main holds the input
    // before a block is processed and the output after it. The last block may be shorter: 9000
    // samples in blocks of 256 make 35 full blocks and one of 40. The stage is not reset here, so
    // a second call continues the same stream.
    Heard Play(const sig::Signal& in, size_t block = kCall) {
        Heard h{std::vector<sig::Signal>(static_cast<size_t>(channels), in),
                std::vector<sig::Signal>(static_cast<size_t>(channels), sig::Signal(in.size()))};
        for (size_t pos = 0; pos < in.size(); pos += block) {
            float* work[kHumBuzzMaxChannels] = {};
            // The main outputs come first and the monitor outputs follow at offset `channels`, not
            // at a fixed offset. Mono uses outs[0] and outs[1], stereo uses outs[0..1] for main
            // and outs[2..3] for the monitor. Slots that are not in use stay null.
            float* outs[2 * kHumBuzzMaxChannels] = {};
            for (size_t c = 0; c < static_cast<size_t>(channels); ++c) {
                work[c] = h.main[c].data() + pos;
                outs[c] = work[c];
                outs[static_cast<size_t>(channels) + c] = h.monitor[c].data() + pos;
            }
            FxProcess(fx.get(), work, outs, std::min(block, in.size() - pos));
        }
        return h;
    }
};

/// The gain at `hz` of a fresh mono stage with `settings`, on the main output
/// or, with the monitor on from the start, on the monitor output.
double StageGainDb(std::initializer_list<Setting> settings, double hz, bool monitorOutput = false) {
    Stage stage(1, settings);
    // The switch is set before the first sample, so the measurement holds no fade-in from a later
    // switch.
    stage.SetMonitor(monitorOutput);
    auto process = [&](const float* in, float* out, size_t n) {
        const Stage::Heard h = stage.Play(sig::Signal(in, in + n));
        const sig::Signal& heard = monitorOutput ? h.monitor[0] : h.main[0];
        std::copy(heard.begin(), heard.end(), out);
    };
    // The lambda plays on the one stage built above, and kSettle gives its filters time to reach
    // their steady state. Without that wait the ringing after the onset would hide a notch deeper
    // than 100 dB.
    return sig::ToneGainDb(process, hz, kRate, kSettle);
}

bool AllZero(const sig::Signal& s) {
    return std::all_of(s.begin(), s.end(), [](float y) { return y == 0.0f; });
}

sig::Signal From(const sig::Signal& s, size_t from) {
    return {s.begin() + static_cast<std::ptrdiff_t>(from), s.end()};
}

// An initializer_list does not own its elements, it refers to an array. These lists stand at
// namespace scope, so their arrays last for the whole run and the case tables below can hold plain
// copies. The three lists that follow set just an enable switch and leave frequencies and widths
// at the stage's defaults.
const std::initializer_list<Setting> kHum50 = {
    {kHumBuzzHumEnable, 1.0f}, {kHumBuzzHumFreq, 50.0f}, {kHumBuzzHumHarmonics, 3.0f}};
const std::initializer_list<Setting> kLowPass8k = {{kHumBuzzLowPassEnable, 1.0f}};
const std::initializer_list<Setting> kHighPass40 = {{kHumBuzzHighPassEnable, 1.0f}};
const std::initializer_list<Setting> kBuzz60 = {{kHumBuzzBuzzEnable, 1.0f}};

TEST(HumBuzz, WithEveryPartOffTheSignalPassesUnchangedAndTheMonitorIsSilent) {
    const sig::Signal music = sig::Music(9000, kRate, 0.5, 1);
    for (const int channels : {1, 2}) {
        for (const size_t block : {size_t{100}, kCall, size_t{700}}) {
            Stage stage(channels);
            const Stage::Heard h = stage.Play(music, block);
            for (int c = 0; c < channels; ++c) {
                // Compared sample for sample without a tolerance: with the parts off, not even a
                // rounding error may enter. The block sizes lie below, at and above the chain's
                // own, and 256 and 700 both leave a shorter last block of the 9000 samples.
                EXPECT_EQ(h.main[static_cast<size_t>(c)], music)
                    << channels << " channels, blocks of " << block;
                EXPECT_TRUE(AllZero(h.monitor[static_cast<size_t>(c)])) << channels << " channels";
            }
        }
    }
}

TEST(HumBuzz, HumNotchesSitOnTheFirstHarmonicsOnly) {
    struct Case {
        double hz;
        double db;
        double tolerance;
    };
    // A tolerance of zero marks an upper limit instead of an expected value, as the depth at a
    // notch's centre is mere rounding residue. The edge follows from the width: half of 0.1 octave
    // below 50 Hz is 50 * 2^(-0.05) = 48.297 Hz, where the gain is about -3 dB.
    const Case cases[] = {
        {50.0, -100.0, 0.0},  {100.0, -100.0, 0.0},
        {150.0, -100.0, 0.0}, {48.297, -3.02, 0.02}, // the lower edge of the 0.1-octave notch
        {200.0, -0.07, 0.01},                        // the fourth harmonic passes
    };
    for (const Case& c : cases) {
        const double db = StageGainDb(kHum50, c.hz);
        if (c.tolerance == 0.0) {
            EXPECT_LT(db, c.db) << c.hz << " Hz";
        } else {
            EXPECT_NEAR(db, c.db, c.tolerance) << c.hz << " Hz";
        }
    }
}

TEST(HumBuzz, TheHarmonicCountIsTruncated) {
    // At 1.7 the second harmonic, 100 Hz, must pass; rounding to 2 would notch it and fail here.
    // The 0.3 dB allow for the skirt of the notch at 50 Hz.
    EXPECT_NEAR(
        StageGainDb({{kHumBuzzHumEnable, 1.0f}, {kHumBuzzHumFreq, 50.0f}, {kHumBuzzHumHarmonics, 1.7f}},
                    100.0),
        0.0, 0.3)
        << "1.7 harmonics notch only the fundamental";
    EXPECT_LT(
        StageGainDb({{kHumBuzzHumEnable, 1.0f}, {kHumBuzzHumFreq, 50.0f}, {kHumBuzzHumHarmonics, 10.0f}},
                    500.0),
        -100.0)
        << "10 harmonics reach 500 Hz";
}

TEST(HumBuzz, TheBandLimiterIsSteepAtItsGridCutoffs) {
    struct Case {
        const char* name;
        std::initializer_list<Setting> settings;
        double hz;
        double db;
        double tolerance;
    };
    // The pairs show the slope. The high-pass loses 0.10 dB at its 40 Hz cutoff but 46.2 dB just 5
    // Hz lower, and the low-pass is 43.85 dB down 1 kHz above its cutoff and 94.5 dB down at 2 kHz
    // above.
    const Case cases[] = {
        {"low-pass at 8 kHz", kLowPass8k, 9000.0, -43.85, 0.01},
        {"low-pass at 8 kHz", kLowPass8k, 10000.0, -94.5, 0.05},
        {"high-pass at 40 Hz", kHighPass40, 40.0, -0.10, 0.005},
        {"high-pass at 40 Hz", kHighPass40, 35.0, -46.2, 0.05},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(StageGainDb(c.settings, c.hz), c.db, c.tolerance) << c.name << ", " << c.hz << " Hz";
    }
    Stage stage(1, {{kHumBuzzLowPassEnable, 1.0f}, {kHumBuzzHighPassEnable, 1.0f}});
    // The settings are still pending after construction, so one silent block is played before the
    // chosen filter indices are read.
    stage.Play(sig::Signal(kCall));
    EXPECT_EQ(stage.fx->bandLimit->lowPass.index, 128);
    EXPECT_EQ(stage.fx->bandLimit->highPass.index, 36);
}

TEST(HumBuzz, TheBuzzCombTakesOutEveryHarmonic) {
    Stage stage(1, kBuzz60);
    stage.Play(sig::Signal(kCall));
    // The comb's delay is one period of the buzz: 48000 / 60 = 800 samples. The 90 Hz checked
    // below lies midway between the harmonics at 60 and 120 Hz, where the comb should leave the
    // level alone.
    EXPECT_EQ(stage.fx->buzzRemover->delay, 800);
    EXPECT_NEAR(stage.fx->buzzRemover->coefs.G, 0.12281, 5e-6);
    EXPECT_LT(StageGainDb(kBuzz60, 60.0), -100.0);
    EXPECT_NEAR(StageGainDb(kBuzz60, 90.0), 0.0, 0.005);
}

TEST(HumBuzz, ChangesWhileATonePlaysNeverJump) {
    struct Case {
        const char* name;
        std::initializer_list<Setting> before;
        std::initializer_list<Setting> change;
    };
    const Case cases[] = {
        {"hum on", {}, {{kHumBuzzHumEnable, 1.0f}}},
        {"hum off", kHum50, {{kHumBuzzHumEnable, 0.0f}}},
        {"more harmonics", kHum50, {{kHumBuzzHumHarmonics, 8.0f}}},
        {"hum frequency", kHum50, {{kHumBuzzHumFreq, 60.0f}}},
        {"hum width", kHum50, {{kHumBuzzHumWidth, 0.2f}}},
        {"buzz on", {}, {{kHumBuzzBuzzEnable, 1.0f}}},
        {"buzz frequency", kBuzz60, {{kHumBuzzBuzzFreq, 50.0f}}},
        {"buzz width", kBuzz60, {{kHumBuzzBuzzWidth, 80.0f}}},
        {"low-pass on", {}, {{kHumBuzzLowPassEnable, 1.0f}}},
        {"low-pass cutoff", kLowPass8k, {{kHumBuzzLowPassFreq, 3000.0f}}},
        {"low-pass off", kLowPass8k, {{kHumBuzzLowPassEnable, 0.0f}}},
        {"high-pass on", {}, {{kHumBuzzHighPassEnable, 1.0f}}},
        {"high-pass cutoff", kHighPass40, {{kHumBuzzHighPassFreq, 300.0f}}},
        {"gain", {}, {{kHumBuzzGain, -12.0f}}},
        {"all at once",
         {},
         {{kHumBuzzHumEnable, 1.0f},
          {kHumBuzzBuzzEnable, 1.0f},
          {kHumBuzzLowPassEnable, 1.0f},
          {kHumBuzzHighPassEnable, 1.0f}}},
    };
    // A tone that every part keeps, with a hum and a buzz harmonic below it,
    // played on without a break across the change.
    sig::Signal tone = sig::Sine(4 * 48000, 1234.5, kRate, 0.3);
    for (const double hz : {100.0, 120.0}) {
        const sig::Signal harmonic = sig::Sine(tone.size(), hz, kRate, 0.15);
        std::transform(tone.begin(), tone.end(), harmonic.begin(), tone.begin(), std::plus<>());
    }
    const auto half = static_cast<std::ptrdiff_t>(tone.size() / 2 + 123); // not at a zero crossing
    const sig::Signal before(tone.begin(), tone.begin() + half);
    const sig::Signal after(tone.begin() + half, tone.end());
    // The second difference, x[n] - 2x[n-1] + x[n-2], stays small for a smooth tone and leaps at a
    // step. Here it comes to about 0.3 * (2 * pi * 1234.5 / 48000)^2 = 0.0078, so the limit of 1.5
    // times that leaves little room for a click.
    const double toneCurve = sig::MaxSecondDifference(tone.data(), tone.size());
    for (const Case& c : cases) {
        Stage stage(1, c.before);
        const sig::Signal played = stage.Play(before).main[0];
        for (const auto& [param, value] : c.change) {
            stage.Set(param, value);
        }
        // The last two samples before the change are put in front of the output after it, so that
        // the first second difference already spans the seam. Judged alone, the second stretch
        // would hide a jump on its very first sample.
        const sig::Signal heard = sig::Concat({From(played, played.size() - 2), stage.Play(after).main[0]});
        EXPECT_LT(sig::MaxSecondDifference(heard.data(), heard.size()), 1.5 * toneCurve) << c.name;
        for (const auto& [param, value] : c.change) {
            // Shows that the pending value was really taken up. Without this check a stage that
            // ignored the change would pass as perfectly smooth.
            EXPECT_EQ(stage.fx->param[param].value, value) << c.name;
        }
    }
}

TEST(HumBuzz, TheMonitorCarriesWhatEachPartRemoves) {
    struct Case {
        const char* name;
        std::initializer_list<Setting> settings;
        double hz;
        double mainDb; ///< below
        double monitorDb;
    };
    // Each tone lies where its part removes it: on the second harmonic of 50 or of 60 Hz, or well
    // outside a cutoff. It must vanish from the main output and appear on the monitor at its full
    // level, 0 dB.
    const Case cases[] = {
        {"hum", kHum50, 100.0, -100.0, 0.0},
        {"buzz", kBuzz60, 120.0, -100.0, 0.0},
        {"above the low-pass", kLowPass8k, 12000.0, -90.0, 0.0},
        {"below the high-pass", kHighPass40, 20.0, -90.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_LT(StageGainDb(c.settings, c.hz, false), c.mainDb) << c.name;
        // The hum's band-passes add a little of their neighbours' skirts.
        EXPECT_NEAR(StageGainDb(c.settings, c.hz, true), c.monitorDb, 0.1) << c.name;
    }
    EXPECT_LT(StageGainDb(kHum50, 1000.0, true), -30.0) << "what is kept stays out of the monitor";
}

TEST(HumBuzz, TheMonitorLeavesTheMainOutputAsItIs) {
    const std::initializer_list<Setting> everything = {
        {kHumBuzzHumEnable, 1.0f},      {kHumBuzzBuzzEnable, 1.0f}, {kHumBuzzLowPassEnable, 1.0f},
        {kHumBuzzHighPassEnable, 1.0f}, {kHumBuzzGain, -6.0f},      {kHumBuzzMonitorGain, 6.0f},
    };
    const sig::Signal music = sig::Music(4 * 48000, kRate, 0.5, 2);
    const sig::Signal part1(music.begin(), music.begin() + 60000);
    const sig::Signal part2(music.begin() + 60000, music.begin() + 120000);
    const sig::Signal part3(music.begin() + 120000, music.end());

    Stage plain(2, everything);
    Stage monitored(2, everything);
    // Both stages hear the same three stretches of 60000, 60000 and 72000 samples. The monitor is
    // switched at the end of a pass, after the checks, so it is off in the first stretch, on in
    // the second and fading out at the start of the third. The main outputs must agree exactly in
    // each of them.
    for (const sig::Signal* part : {&part1, &part2, &part3}) {
        const Stage::Heard p = plain.Play(*part);
        const Stage::Heard m = monitored.Play(*part);
        EXPECT_EQ(m.main, p.main);
        EXPECT_TRUE(AllZero(p.monitor[0]));
        if (part == &part1) {
            monitored.SetMonitor(true);
        } else if (part == &part2) {
            EXPECT_GT(sig::Rms(m.monitor[0]), 0.001);
            monitored.SetMonitor(false);
        } else {
            EXPECT_TRUE(AllZero(From(m.monitor[0], kRamp))) << "silent once the monitor has faded out";
        }
    }
}

TEST(HumBuzz, AMonitorWithNothingToRemoveIsSilent) {
    Stage stage(2, {{kHumBuzzGain, -6.0f}});
    stage.SetMonitor(true);
    const sig::Signal music = sig::Music(12000, kRate, 0.5, 3);
    const Stage::Heard h = stage.Play(music);
    const float gain = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_TRUE(AllZero(h.monitor[c]));
        for (size_t i = 0; i < music.size(); ++i) {
            // The gain is 10^(-6/20), about 0.501, and the match must be exact from sample 0, so a
            // gain set before the first block may not ramp in from 0 dB. The assertion ends the
            // test at the first wrong sample instead of reporting up to 12000 of them.
            ASSERT_EQ(h.main[c][i], gain * music[i]) << "sample " << i;
        }
    }
}

TEST(HumBuzz, AResetClearsEveryMemory) {
    Stage stage(1, {{kHumBuzzHumEnable, 1.0f},
                    {kHumBuzzBuzzEnable, 1.0f},
                    {kHumBuzzLowPassEnable, 1.0f},
                    {kHumBuzzHighPassEnable, 1.0f}});
    stage.SetMonitor(true);
    stage.Play(sig::Music(24000, kRate, 0.5, 4));
    stage.Set(kHumBuzzBuzzFreq, 75.0f);
    stage.Set(kHumBuzzLowPassFreq, 3000.0f);
    // 300 samples are fewer than the 480 of kRamp, so a transition of that length to the new
    // frequencies would still be under way when Reset is called. Reset must clear such a half-done
    // change as well as the settled filters.
    stage.Play(sig::Music(300, kRate, 0.5, 5));
    stage.fx->Reset();
    // Silence in must give exact zeros out, as anything left in a delay line or filter would show
    // up here. 4096 samples cover several periods of the buzz comb, which is 640 samples long at
    // 75 Hz.
    const Stage::Heard h = stage.Play(sig::Signal(4096));
    EXPECT_TRUE(AllZero(h.main[0]));
    EXPECT_TRUE(AllZero(h.monitor[0]));
}

TEST(HumBuzz, ProcessingAllocatesNothing) {
    Stage stage(2);
    const sig::Signal music = sig::Music(9600, kRate, 0.5, 6);
    stage.Play(music);
    // Installed after creation and a first run, so that the stage's own setup is not counted. Play
    // still builds its vectors while this is in force, so the expected count of zero holds only as
    // long as operator new stays outside the counter.
    testmem::FailingAlloc heap(0);
    // The settings add up: the parts come on one after another, and the two frequencies change
    // while all four are running.
    for (const Setting& s : {Setting{kHumBuzzHumEnable, 1.0f}, Setting{kHumBuzzBuzzEnable, 1.0f},
                             Setting{kHumBuzzLowPassEnable, 1.0f}, Setting{kHumBuzzHighPassEnable, 1.0f},
                             Setting{kHumBuzzBuzzFreq, 100.0f}, Setting{kHumBuzzLowPassFreq, 2000.0f}}) {
        stage.Set(s.first, s.second);
        stage.Play(music);
    }
    stage.SetMonitor(true);
    stage.Play(music);
    stage.SetMonitor(false);
    stage.Play(music);
    EXPECT_EQ(heap.Tried(), 0);
}

TEST(HumBuzz, CreationFailsCleanly) {
    testmem::ExpectCleanFailures([] { return HumBuzzCreate(kRate, 2); }, HumBuzzFree);
    // 0 and 3 lie just outside the channel counts used above, and both must give null instead of a
    // stage.
    EXPECT_EQ(HumBuzzCreate(kRate, 3), nullptr);
    EXPECT_EQ(HumBuzzCreate(kRate, 0), nullptr);
}

} // namespace
