/*
 * Runs the whole restoration chain on synthetic signals and checks its delay, repairs,
 * switch-overs, events, meter and parameter mapping. A rig owns one chain: parameters are set as
 * pending values, signals are then processed in place in calls of a chosen length, and click
 * events are drained into the rig after each call. The chain keeps its state between runs, so a
 * test can settle it, change a parameter and look at the transition in the next run. Since
 * processing overwrites its input, tests keep a copy to compare with.
 */
#include "chain/RestFx.h"

#include "common/AllocCounter.h"
#include "common/Events.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace {

using ChainHandle = MemHandle<RestFx, RestFxFree>;

/// The published click module values of the first factory preset, by chain parameter.
const std::vector<std::pair<RestFxParam, float>> kVinylClean = {
    {kRestPellagoEnable, 1}, {kRestPellagoMon, 0},  {kRestClickEnable, 1},    {kRestClickThresh, 6},
    {kRestClickTime, 1},     {kRestCrackEnable, 1}, {kRestCrackThresh, 24},   {kRestOnsetBypass, 0},
    {kRestOnsetThresh, 9},   {kRestPellagoGain, 0}, {kRestPellagoMonGain, 0},
};

/// A chain as the product builds it, fed from signals one block at a time.
struct Rig {
    Rig(float rate, int channels, bool delayedModuleBypass = true)
        : sampleRate(rate), fx(RestFxCreate(rate, channels)) {
        EXPECT_TRUE(fx);
        fx->SetDelayedModuleBypass(delayedModuleBypass);
    }

    // The value is only left pending, so a test has to run audio before it looks for the effect.
    // When a parameter is set twice before a run, the later value is the one meant to count, which
    // lets tests adjust a preset after setting it.
    void Set(RestFxParam p, float v) { FxParamSetPending(&fx->param[p], v); }
    void Set(const std::vector<std::pair<RestFxParam, float>>& values) {
        for (const auto& [p, v] : values) {
            Set(p, v);
        }
    }

    /// Processes the channels in place in calls of `block` samples.
    void Run(std::vector<sig::Signal>& io, size_t block) {
        // The first channel gives the length for all of them, so the channels must be equally long
        // and there must be at least one.
        const size_t n = io[0].size();
        // An empty signal still makes one call, of length 0. The step is at least 1, so a block
        // length of 0 cannot stall the loop.
        for (size_t pos = 0; pos < n || (n == 0 && pos == 0); pos += std::max<size_t>(block, 1)) {
            // The last call takes what is left: 9600 samples in blocks of 256 make 37 full calls
            // and one of 128. Tests that count events per call expect these 38 as 9600 / 256 + 1.
            const size_t len = std::min(block, n - pos);
            float* ch[kRestFxMaxChannels] = {};
            for (size_t c = 0; c < io.size(); ++c) {
                ch[c] = io[c].data() + pos;
            }
            // The same pointers serve as input and output, and entries for channels that are not
            // in use stay null.
            FxProcess(fx.get(), ch, ch, len);
            if (drain) {
                DrainEvents();
            }
            if (n == 0) {
                break;
            }
        }
    }
    // Takes its signal by value, so the caller's input survives for comparison. Filter and delay
    // state carries over from one call to the next on the same rig.
    sig::Signal RunMono(sig::Signal x, size_t block = 256) {
        std::vector<sig::Signal> io{std::move(x)};
        Run(io, block);
        return io[0];
    }

    int Latency(bool click, bool crackle) const {
        return fx->ComputeLatency(click, crackle, false, false, 0);
    }

    /// Empties the click display's FIFOs as the display would, so that they never fill.
    void DrainEvents() {
        // Appending keeps the events of each channel in the order they were popped, over any
        // number of calls.
        for (int c = 0; c < fx->numChannels; ++c) {
            const auto popped = sig::PopEvents(fx->clickEvents.get(), c);
            events[c].insert(events[c].end(), popped.begin(), popped.end());
        }
    }
    int Count(int kind) const { return sig::CountKind(events[0], kind); }

    float sampleRate;
    ChainHandle fx;
    bool drain = true;                                  ///< empty the event FIFOs after every block
    std::vector<ClickEvent> events[kRestFxMaxChannels]; ///< what was drained
};

TEST(RestFx, AsBuiltItPassesTheInputUndelayedAndReportsSilence) {
    Rig rig(48000.0f, 2);
    std::vector<sig::Signal> io{sig::Music(9600, 48000.0, 0.5, 1), sig::Music(9600, 48000.0, 0.5, 2)};
    // The run overwrites `io`, so the input has to be copied first.
    const auto in = io;
    rig.Run(io, 256);
    for (size_t c = 0; c < 2; ++c) {
        EXPECT_LT(sig::DelayedDifference(in[c], io[c], 0), 1e-10) << c;
    }
    const auto events = rig.events[0];
    // One level event for each of the 38 calls, the short last one included.
    ASSERT_EQ(sig::CountKind(events, kEventLevel), 9600 / 256 + 1);
    // Reset events carry no level and are exempt from the silence check.
    for (const ClickEvent& e : events) {
        EXPECT_TRUE(e.kind == kEventReset || e.value == kRestFxSilentDb);
    }
    EXPECT_EQ(rig.fx->clickEvents->clock, 9600u);
}

/// Three quiet tones that never line up again: steady, so that no stage
/// repairs anything, and unlike any delayed copy of themselves.
sig::Signal SteadyTones(size_t n, float rate) {
    // The three amplitudes of 0.03 add up to 0.09 at most.
    sig::Signal s = sig::Sine(n, 101.0, rate, 0.03);
    for (const double hz : {233.0, 347.0}) {
        const sig::Signal t = sig::Sine(n, hz, rate, 0.03);
        for (size_t i = 0; i < n; ++i) {
            s[i] += t[i];
        }
    }
    return s;
}

/// The share of output samples equal (to 1e-6) to the input `delay` samples before.
double MatchingShare(const sig::Signal& in, const sig::Signal& out, size_t delay) {
    size_t matching = 0;
    // The first `delay` outputs have no input to be compared with and are left out of the share as
    // well: with a delay of 648 and 9600 samples it is taken over 8952. The output must be longer
    // than the delay.
    for (size_t i = delay; i < out.size(); ++i) {
        matching += std::abs(out[i] - in[i - delay]) < 1e-6f ? 1 : 0;
    }
    return static_cast<double>(matching) / static_cast<double>(out.size() - delay);
}

TEST(RestFx, TheOutputArrivesExactlyAtTheLatencyForEverySwitchAndRate) {
    const float rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    for (const float rate : rates) {
        for (const int channels : {1, 2}) {
            for (int combo = 0; combo < 8; ++combo) {
                // Each bit of `combo` is one switch: 5 is binary 101, so the module and the
                // crackle remover are on and the click remover is off.
                const bool module = combo & 1;
                const bool click = combo & 2;
                const bool crackle = combo & 4;
                Rig rig(rate, channels);
                rig.Set({{kRestPellagoEnable, module ? 1.0f : 0.0f},
                         {kRestClickEnable, click ? 1.0f : 0.0f},
                         {kRestCrackEnable, crackle ? 1.0f : 0.0f}});
                const auto n = static_cast<size_t>(rate * 0.2f);
                std::vector<sig::Signal> io(static_cast<size_t>(channels), SteadyTones(n, rate));
                const sig::Signal in = io[0];
                rig.Run(io, 256);
                // The module switch does not enter the expected latency. With the delayed bypass a
                // module that is off must hold the signal back just as long as one that is on.
                const auto latency = static_cast<size_t>(rig.Latency(click, crackle));
                // The crackle detector may find a region as it settles: most of
                // the output, not all, is the input at exactly this delay.
                EXPECT_GT(MatchingShare(in, io.back(), latency), 0.95)
                    << rate << " Hz, " << channels << " ch, module " << module << " click " << click
                    << " crackle " << crackle;
                // Being one sample off must spoil nearly every match. Without this a signal that
                // resembles its own shifted copy could pass the check above at a wrong delay.
                EXPECT_LT(MatchingShare(in, io.back(), latency + 1), 0.05);
            }
        }
    }
    Rig rig(48000.0f, 2);
    // 648 samples are 13.5 ms at 48 kHz. Later tests use this number directly, so they have to
    // change together with it.
    EXPECT_EQ(rig.Latency(true, true), 648);
    Rig cd(44100.0f, 1);
    EXPECT_EQ(cd.Latency(true, true), 595);
}

TEST(RestFx, WithoutTheDelayedBypassASwitchedOffModuleIsUndelayed) {
    Rig rig(48000.0f, 1, false);
    // Both removers stay enabled, which shows that the switch of the module alone decides: with it
    // off, and no delayed bypass, the output must match the input at delay 0.
    rig.Set({{kRestPellagoEnable, 0}, {kRestClickEnable, 1}, {kRestCrackEnable, 1}});
    const sig::Signal in = sig::Chirp(9600, 60.0, 300.0, 48000.0, 0.1);
    EXPECT_LT(sig::DelayedDifference(in, rig.RunMono(in), 0), 1e-6);
}

TEST(RestFx, ClicksAreRepairedAndReportedWithTheBlockLevels) {
    Rig rig(48000.0f, 1);
    rig.Set(kVinylClean);
    sig::Signal in = sig::Noise(48000, -50.0, 4);
    // The clicks leave the chain 648 samples later, the first at 12648. The peak check starts at
    // 13000 and so covers the places of the second and third.
    sig::AddClicks(in, {12000, 24000, 36000}, 0.5f);
    const sig::Signal out = rig.RunMono(in);
    const auto events = rig.events[0];
    EXPECT_EQ(sig::CountKind(events, kEventClick), 3);
    EXPECT_LT(sig::Peak(out.data() + 13000, out.size() - 13000), 0.05) << "the clicks are gone";
    // The block holding a click of 0.5 reports about -6 dB; quiet ones about -40 dB.
    float loudest = -1000.0f;
    for (const ClickEvent& e : events) {
        if (e.kind == kEventLevel) {
            loudest = std::max(loudest, e.value);
        }
    }
    EXPECT_NEAR(loudest, -6.02, 0.1);
}

TEST(RestFx, TheMonitorCarriesWhatTheClickRemoverTookOut) {
    Rig rig(48000.0f, 1);
    rig.Set(kVinylClean);
    // Has to follow the preset, which sets the monitor to 0.
    rig.Set({{kRestPellagoMon, 1}, {kRestGain, 12}});
    sig::Signal in = sig::Noise(24000, -50.0, 5);
    sig::AddClicks(in, {12000}, 0.5f);
    const sig::Signal out = rig.RunMono(in);
    const size_t clickOut = 12000 + static_cast<size_t>(rig.Latency(true, true));
    // The removed click is due at 12000 + 648 = 12648, and the window reaches 200 samples to
    // either side.
    EXPECT_GT(sig::Peak(out.data() + clickOut - 200, 400), 0.3) << "the click, as removed";
    // This stretch ends at 11000, before the click arrives, so it holds only what is taken out of
    // plain noise. A gain of 12 dB would make that about four times as large.
    EXPECT_LT(sig::Rms(out.data() + 2000, 9000), sig::Rms(in.data() + 2000, 9000) * 0.5)
        << "little besides it, and \"Gain\" does not reach the monitor";
}

TEST(RestFx, NonFiniteInputIsTakenAsSilenceAndDetectionGoesOn) {
    // 1e30 is finite, yet it has to be handled like NaN and infinity: squared in single precision
    // it would overflow.
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        Rig rig(48000.0f, 1);
        rig.Set(kVinylClean);
        sig::Signal in = sig::Noise(5 * 48000, -50.0, 6);
        in[4800] = bad;
        std::vector<size_t> later;
        // Ten clicks from 3 s on, 0.2 s apart, long after the bad sample at 0.1 s.
        for (size_t at = 3 * 48000; at < 5 * 48000; at += 9600) {
            later.push_back(at);
        }
        sig::AddClicks(in, later, 0.3f);
        const sig::Signal out = rig.RunMono(in);
        for (const float y : out) {
            ASSERT_TRUE(std::isfinite(y)) << bad;
        }
        // The second from 1 s to 2 s holds neither the bad sample nor a later click, so a lasting
        // disturbance would stand out here.
        EXPECT_LT(sig::Peak(out.data() + 48000, 48000), 0.05) << bad;
        int clicks = 0;
        for (const ClickEvent& e : rig.events[0]) {
            // Events up to 2.5 s are ignored, as the bad sample itself may be reported as a click.
            // After that the count must be exactly ten.
            clicks += e.kind == kEventClick && e.time > 2.5f ? 1 : 0;
        }
        EXPECT_EQ(clicks, static_cast<int>(later.size())) << bad;
    }
}

// The chain cuts every host block on a grid of control blocks that runs on
// across calls; the crackle remover's start-up ends at the end of one of its
// own chunks, so blocks cut alike give the same output and any other length
// repairs the same damage.
TEST(RestFx, AnyBlockLengthIsSafe) {
    constexpr float kRate = 48000.0f;
    sig::Signal in = sig::Music(2 * 48000, kRate, 0.5, 7);
    sig::AddClicks(in, {10000, 30000, 50000, 70000}, 0.4f);
    for (size_t at = 20000; at < in.size(); at += 20000) {
        // The position is also the seed, so the bursts at 20000, 40000, 60000 and 80000 differ but
        // are the same on every run of the test.
        sig::AddCrackle(in, at, 100, 0.05f, static_cast<uint32_t>(at));
    }
    Rig reference(kRate, 1);
    reference.Set(kVinylClean);
    const sig::Signal expected = reference.RunMono(in, 256);
    const int expectedClicks = reference.Count(kEventClick);
    // All four added clicks must be found in the reference run, or equal counts below would prove
    // little.
    ASSERT_GE(expectedClicks, 4);
    for (const size_t block : {1u, 7u, 255u, 257u, 512u, 1000u, 4096u, 20000u}) {
        Rig rig(kRate, 1);
        rig.Set(kVinylClean);
        const sig::Signal out = rig.RunMono(in, block);
        ASSERT_EQ(out.size(), in.size());
        for (const float y : out) {
            ASSERT_TRUE(std::isfinite(y)) << block;
        }
        EXPECT_EQ(rig.Count(kEventClick), expectedClicks) << block;
        // Only 512 and 4096 are multiples of 256. Their output must equal the reference exactly,
        // sample for sample, while the other lengths are held to finite output and the same click
        // count.
        if (block % 256 == 0) {
            EXPECT_EQ(out, expected) << block;
        }
    }
    // No samples and a block length of 0: the chain gets a single call of length 0.
    Rig empty(kRate, 1);
    sig::Signal none;
    EXPECT_TRUE(empty.RunMono(none, 0).empty());
}

TEST(RestFx, SwitchingTheModuleCrossfadesBetweenAlignedSignals) {
    constexpr float kRate = 48000.0f;
    constexpr size_t kPart = 9600;
    Rig rig(kRate, 1);
    rig.Set(kVinylClean);
    const sig::Signal in = sig::Sine(4 * kPart, 440.0, kRate, 0.5);
    sig::Signal out;
    for (size_t part = 0; part < 4; ++part) {
        // The module is off, on, off, on over the four parts. One rig runs them all, so each
        // switch meets a signal that is already flowing.
        rig.Set(kRestPellagoEnable, part % 2 == 0 ? 0.0f : 1.0f);
        const sig::Signal piece =
            rig.RunMono(sig::Signal(in.begin() + part * kPart, in.begin() + (part + 1) * kPart));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    // The largest step of the tone itself is about 0.5 * 2 * pi * 440 / 48000 = 0.029. A hard
    // switch between misaligned signals could jump by many times that, while a crossfade of
    // aligned ones adds almost nothing.
    const double toneStep = sig::MaxStep(in.data(), in.size());
    // The first 1000 samples are skipped because the tone only sets in after the latency.
    EXPECT_LT(sig::MaxStep(out.data() + 1000, out.size() - 1000), 1.05 * toneStep) << "the switches glide";
    // Away from the switches, bypassed or not, the output is where the latency says.
    const sig::Signal delayed =
        sig::Concat({sig::Signal(648, 0.0f), sig::Signal(in.begin(), in.end() - 648)});
    for (size_t part = 0; part < 4; ++part) {
        // 1200 samples after a switch the new state must be reached. In the first part this also
        // leaves out the 648 samples of silence.
        const size_t settled = part * kPart + 1200;
        EXPECT_LT(
            sig::MaxAbsDiff(out.data() + settled, delayed.data() + settled, (part + 1) * kPart - settled),
            1e-3)
            << part;
    }
}

TEST(RestFx, WithTheMasterOffTheInputTakesTheBypassDelay) {
    Rig rig(48000.0f, 2);
    // With the master off the delay comes from this parameter, not from the enabled stages. 648 is
    // the latency of both removers at 48 kHz.
    rig.Set({{kRestEnable, 0}, {kRestBypassDelay, 648}});
    std::vector<sig::Signal> io(2, sig::Chirp(9600, 60.0, 300.0, 48000.0, 0.1));
    const sig::Signal in = io[0];
    rig.Run(io, 256);
    // While the bypass path is heard a new delay fades in: 10 ms out, 10 ms in.
    const size_t settled = 2 * 480 + 648;
    const sig::Signal tail(io[1].begin() + settled, io[1].end());
    const sig::Signal source(in.begin() + settled - 648, in.end() - 648);
    EXPECT_LT(sig::DelayedDifference(source, tail, 0), 1e-6);
    // The rig drains only the click events, so the gate's queue still holds those of all 38 calls.
    // They must arrive even though the master is off.
    const auto gateEvents = sig::PopEvents(rig.fx->gateEvents.get(), 0);
    EXPECT_EQ(sig::CountKind(gateEvents, kEventLevel), 9600 / 256 + 1);
    EXPECT_EQ(sig::CountKind(gateEvents, kEventGateGain), 9600 / 256 + 1);
}

TEST(RestFx, ProcessingAllocatesNothingThroughSwitchesAndRamps) {
    Rig rig(48000.0f, 2);
    rig.Set(kVinylClean);
    std::vector<sig::Signal> io(2, sig::Music(4800, 48000.0, 0.5, 8));
    // A first run before counting lets the chain do whatever it allocates on its first use.
    rig.Run(io, 256);
    // The rounds are built in advance because vectors allocate. The loop below takes them by
    // reference and calls `Run` rather than `RunMono`, which would build new signals.
    std::vector<std::vector<std::pair<RestFxParam, float>>> rounds;
    for (int round = 0; round < 4; ++round) {
        rounds.push_back({{kRestPellagoEnable, static_cast<float>(round % 2)},
                          {kRestPellagoMon, static_cast<float>(round >= 2)},
                          {kRestPellagoGain, 3.0f * static_cast<float>(round)},
                          {kRestClickThresh, 6.0f + static_cast<float>(round)}});
    }
    rig.drain = false; // the test's own vectors would count
    // Has to come after all the preparation, so that only the switching and processing below is
    // counted.
    AllocCounter allocations;
    for (const auto& values : rounds) {
        rig.Set(values);
        rig.Run(io, 256);
    }
    EXPECT_EQ(allocations.count(), 0u);
}

// A level change must not step: the gain moves in a straight line over
// exactly 10 ms from the block that takes it, then holds the new value.
TEST(RestFx, LevelAndMonitorChangesGlideOverTenMilliseconds) {
    constexpr float kRate = 48000.0f;
    constexpr size_t kRamp = 480;
    constexpr float kLevel = 0.25f;
    const struct {
        const char* what;
        std::vector<std::pair<RestFxParam, float>> before;
        std::pair<RestFxParam, float> change;
        float gain; ///< the output's new level over its old one
    } cases[] = {
        {"Gain", {}, {kRestGain, -6.0206f}, 0.5f},
        {"Pellago gain", {{kRestPellagoEnable, 1}}, {kRestPellagoGain, 6.0206f}, 2.0f},
        // A steady input loses nothing to the click remover, so the monitor fades to silence.
        {"Pellago mon", {{kRestPellagoEnable, 1}, {kRestClickEnable, 1}}, {kRestPellagoMon, 1}, 0.0f},
    };
    for (const auto& c : cases) {
        Rig rig(kRate, 1);
        rig.Set(c.before);
        // Lets the chain settle on the steady level first. 4096 is 16 whole blocks, so the change
        // below is taken at the start of a block.
        rig.RunMono(sig::Signal(4096, kLevel));
        rig.Set(c.change.first, c.change.second);
        const sig::Signal out = rig.RunMono(sig::Signal(2048, kLevel));
        for (size_t i = 0; i < kRamp; ++i) {
            // At i = 0 the old level still stands. Halfway through the "Gain" case, at 240, the
            // factor is 1 - 0.5 * 0.5 = 0.75 and the output 0.1875; from 480 on it is 0.125.
            const double expected = kLevel * (1.0 + (c.gain - 1.0) * static_cast<double>(i) / kRamp);
            ASSERT_NEAR(out[i], expected, 1e-4) << c.what << " at " << i;
        }
        for (size_t i = kRamp; i < out.size(); ++i) {
            ASSERT_NEAR(out[i], kLevel * c.gain, 1e-6) << c.what << " at " << i;
        }
    }
}

TEST(RestFx, TheOutputMeterReadsPeaksInDecibels) {
    Rig rig(48000.0f, 1);
    float left = 0.0f;
    float right = 0.0f;
    // Before any audio there is nothing to report, yet the outputs are still written, with the
    // floor.
    EXPECT_FALSE(rig.fx->GetOutputMeter(&left, &right));
    EXPECT_EQ(left, kRestFxMeterFloorDb);
    // 480 samples at 48 kHz are exactly one period of 100 Hz, so the crest of 0.5 is included and
    // reads as -6.02 dB.
    rig.RunMono(sig::Sine(480, 100.0, 48000.0, 0.5));
    EXPECT_TRUE(rig.fx->GetOutputMeter(&left, &right));
    EXPECT_NEAR(left, -6.02, 0.05);
    // A chain with one channel reports it on both sides.
    EXPECT_EQ(left, right);
    // Reading uses the peak up: without new audio a second call has nothing to report.
    EXPECT_FALSE(rig.fx->GetOutputMeter(&left, &right));
}

} // namespace

namespace {

TEST(RestFx, SettingsReachTheirStagesAsTheirTablesSay) {
    Rig rig(48000.0f, 1);
    sig::Signal block(256, 0.0f);
    // Pending values need processing to reach their stages; four blocks of silence give them 1024
    // samples.
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            rig.RunMono(block);
        }
    };
    const struct {
        float gateLook;
        float lookMs;
        float gateKnee;
        float kneeDb;
    } choices[] = {{3.0f, 5.0f, 0.0f, 12.0f}, {2.9f, 2.0f, 1.0f, 6.0f}, {1.0f, 1.0f, 5.0f, 0.0f}};
    // The look choice counts by its integer part: 2.9 gives the 2 ms of choice 2, not the 5 ms of
    // choice 3. The knee goes from 12 dB at 0 through 6 dB at 1 to none at 5.
    for (const auto& c : choices) {
        rig.Set({{kRestGateLook, c.gateLook}, {kRestGateKnee, c.gateKnee}});
        settle();
        EXPECT_EQ(rig.fx->gate->param.lookAhead.value, c.lookMs) << c.gateLook;
        EXPECT_EQ(rig.fx->gate->param.knee.value, c.kneeDb) << c.gateKnee;
    }

    rig.Set(kRestNoiseLearnTime, 7.0f);
    // This choice means learning by hand, so no duration is left.
    settle();
    EXPECT_TRUE(rig.fx->denoise->learn.manual);
    EXPECT_EQ(rig.fx->denoise->learn.seconds, 0.0f);

    const float leftFloor = rig.fx->denoise->channels[0].floors[0];
    rig.Set(kRestFloorR, -20.0f); // a one-channel chain has no right floors
    settle();
    EXPECT_EQ(rig.fx->denoise->channels[0].floors[0], leftFloor);

    rig.Set(kRestBypassDelay, 1e9f);
    settle();
    // An excessive delay is limited to what the chain can hold, and the limited value is the one
    // read back.
    EXPECT_EQ(rig.fx->Value(kRestBypassDelay), static_cast<float>(rig.fx->bypassMax));

    rig.Set(kRestPellagoMon, 0.5f); // counts by its integer part: off
    settle();
    EXPECT_FALSE(rig.fx->monitorOn);
    rig.Set(kRestPellagoMon, 1.0f);
    settle();
    EXPECT_TRUE(rig.fx->monitorOn);
}

TEST(RestFx, TheHumMonitorCanBeToggledWhileTheHumStageIsOff) {
    Rig rig(48000.0f, 2);
    std::vector<sig::Signal> io(2, sig::Signal(512, 0.0f));
    // The stage has to be on once before it goes off, or it would not be prepared and the toggles
    // below would test nothing.
    for (const float hum : {1.0f, 0.0f}) { // once on, the stage stays ready for crossfades
        rig.Set(kRestTindralEnable, hum);
        rig.Run(io, 256);
        rig.Run(io, 256);
    }
    ASSERT_TRUE(FxIsPrepared(rig.fx->hum.get()));
    // The hum stage stays off throughout. Commands that waited for it to run would pile up over
    // the 40 toggles, which the count and the capacity below would show.
    for (int i = 0; i < 40; ++i) {
        rig.Set(kRestTindralMon, static_cast<float>(i % 2));
        rig.Run(io, 256);
        rig.Run(io, 256); // the monitor switch's own crossfade
    }
    EXPECT_EQ(rig.fx->hum->commands.count, 0u) << "its commands ran at once";
    EXPECT_EQ(rig.fx->hum->commands.capacity, kInterpFxInitialCommands) << "and the ring never grew";
}

} // namespace

namespace {

TEST(RestFx, EveryStageRunsThroughItsCrossfadesInBothFlows) {
    constexpr float kRate = 44100.0f;
    // The steps build on each other: stages come on, then the monitors one by one, the master goes
    // off and on with the monitors still set, and everything but the last module is switched back.
    // Their order decides which crossfades are met.
    const std::vector<std::vector<std::pair<RestFxParam, float>>> steps = {
        {{kRestTindralEnable, 1}},
        {{kRestSorvaneEnable, 1}},
        {{kRestPellagoEnable, 1}, {kRestClickEnable, 1}, {kRestCrackEnable, 1}},
        {{kRestTindralMon, 1}},
        {{kRestSorvaneMon, 1}},
        {{kRestQuibbetMon, 1}},
        {{kRestPellagoMon, 1}},
        {{kRestEnable, 0}},
        {{kRestEnable, 1}},
        {{kRestTindralMon, 0}, {kRestSorvaneMon, 0}, {kRestQuibbetMon, 0}, {kRestPellagoMon, 0}},
        {{kRestSorvaneEnable, 0}},
        {{kRestTindralEnable, 0}},
    };
    for (const int channels : {1, 2}) {
        Rig rig(kRate, channels);
        // The gate is enabled through its own parameter, not through one of the chain.
        FxParamSetPending(&rig.fx->gate->param.enable, 1.0f);
        std::vector<sig::Signal> io(static_cast<size_t>(channels));
        for (const auto& step : steps) {
            rig.Set(step);
            for (size_t c = 0; c < io.size(); ++c) {
                // `Run` leaves its output in `io`, so each step needs fresh input. The seed
                // differs by channel, which keeps left and right apart.
                io[c] = sig::Music(11025, kRate, 0.5, static_cast<uint32_t>(c + 1));
            }
            // 300 is no multiple of 256, so calls and control blocks drift against each other and
            // switches fall at varying places.
            rig.Run(io, 300);
            for (const auto& ch : io) {
                for (const float y : ch) {
                    ASSERT_TRUE(std::isfinite(y));
                    // A loose ceiling, far above the level of the music, to catch a filter or a
                    // crossfade that runs away.
                    ASSERT_LT(std::abs(y), 8.0f);
                }
            }
        }
        // The flags must agree with the last value each switch was given, after all the fades in
        // between.
        EXPECT_TRUE(rig.fx->StageOn(kStageMaster));
        EXPECT_FALSE(rig.fx->StageOn(kStageHum));
        EXPECT_FALSE(rig.fx->monitorOn);
    }
}

} // namespace
