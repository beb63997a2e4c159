/*
 * Checks the denoiser by feeding it synthetic signals and measuring what comes back in level,
 * delay, spectrum and learned floors. A typical test creates a handle, sets parameters, pushes
 * whole signals through Denoised in short calls and compares the outputs with the input. The
 * denoiser keeps its state from one Denoised call to the next, so a test can learn a noise profile
 * in one run and measure its effect in the following one. The fixture does the learning run in
 * SetUp, and its tests begin with a finished profile. Some tests also read the struct itself for
 * learning flags, curves and pending changes.
 */
#include "stages/denoise/Denoise.h"

#include "common/AllocCounter.h"
#include "common/FailingAlloc.h"
#include "common/LogCapture.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using DenoiseHandle = MemHandle<Denoise, DenoiseFree>;
using Channels = std::vector<sig::Signal>;

constexpr float kRate = 48000.0f;
constexpr size_t kCall = 256;
// At 48000 Hz the block is 512 samples and the hop 128, and 512 + 128 = 640.
constexpr size_t kLatency48k = 640;
constexpr double kNoiseDb = -30.0;

// Both members are indexed by channel, then by sample, and are as long as the input. Neither is
// shifted back, so sample i of either one belongs to input sample i minus the latency.
struct Result {
    Channels out;
    Channels removed;
};

/// Runs the channels through the denoiser in calls of `call` samples.
Result Denoised(Denoise* d, const Channels& in, size_t call = kCall) {
    // The first channel sets the length for all of them, so there must be at least one and the
    // others must not be shorter. The denoiser is not reset here: audio still in its delay from an
    // earlier run comes out at the start of this one.
    const size_t n = in[0].size();
    Result r{Channels(in.size(), sig::Signal(n)), Channels(in.size(), sig::Signal(n))};
    for (size_t pos = 0; pos < n; pos += call) {
        // The last call takes what is left: 48000 samples are 187 calls of 256 and one of 128.
        const size_t len = std::min(call, n - pos);
        // Entries past the channels in use stay null. The arrays bound the input to
        // kDenoiseMaxChannels channels.
        const float* ins[kDenoiseMaxChannels] = {};
        float* outs[kDenoiseMaxChannels] = {};
        float* removed[kDenoiseMaxChannels] = {};
        for (size_t ch = 0; ch < in.size(); ++ch) {
            ins[ch] = in[ch].data() + pos;
            outs[ch] = r.out[ch].data() + pos;
            removed[ch] = r.removed[ch].data() + pos;
        }
        DenoiseProcess(d, ins, outs, removed, len);
    }
    return r;
}

/// Level in dB of b relative to a over the samples from `from`.
double LevelDb(const sig::Signal& a, const sig::Signal& b, size_t from) {
    // The signals are not aligned in time, so this suits steady signals whose level does not
    // depend on the delay. Both must be longer than `from`, and a must not be silent there, as its
    // RMS is the divisor.
    return sig::ToDb(sig::Rms(b.data() + from, b.size() - from) / sig::Rms(a.data() + from, a.size() - from));
}

// `user` must point to an int that lives as long as the callback can run.
void CountCall(void* user) {
    ++*static_cast<int*>(user);
}

// ---- transparency and latency

TEST(Denoise, WithTheInitialFloorsASinePassesAtTheSameLevel) {
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    ASSERT_TRUE(d);
    EXPECT_EQ(DenoiseGetLatency(d.get()), kLatency48k);
    const sig::Signal sine = sig::Sine(48000, 1000.0, kRate, 0.5);
    const Result r = Denoised(d.get(), {sine});
    // 0.1 s, well past the 640 samples of latency, so the silent start does not pull the level
    // down.
    const size_t settled = 4800;
    EXPECT_NEAR(LevelDb(sine, r.out[0], settled), 0.0, 0.05);
    EXPECT_LT(LevelDb(sine, r.removed[0], settled), -40.0);
    // Nothing comes out before the latency but the transforms' rounding.
    EXPECT_LT(sig::Rms(r.out[0].data(), kLatency48k), 1e-6);
}

TEST(Denoise, EverySignalIsDelayedByABlockAndAHopAtEveryRate) {
    // The latency steps with ranges of the rate rather than in proportion to it: 8000 and 11025 Hz
    // share 160 samples, 44100 Hz has the same 640 as 48000 Hz, and from there each doubling of
    // the rate doubles it.
    const struct {
        float rate;
        size_t latency;
    } cases[] = {{8000, 160},  {11025, 160},  {16000, 320},  {22050, 320},
                 {44100, 640}, {96000, 1280}, {192000, 2560}};
    for (const auto& c : cases) {
        DenoiseHandle d(DenoiseCreate(c.rate, 1));
        ASSERT_TRUE(d);
        EXPECT_EQ(DenoiseGetLatency(d.get()), c.latency) << c.rate;
        // The length grows with the latency so that plenty of overlap remains at the longest lag
        // searched, which is twice the expected one. Noise is used because it matches itself at
        // one lag only, where a sine would match again after each cycle.
        const sig::Signal noise = sig::Noise(3 * c.latency + 4096, -20.0, 5);
        const Result r = Denoised(d.get(), {noise});
        double correlation = 0.0;
        EXPECT_EQ(sig::BestLag(noise, r.out[0], 2 * c.latency, &correlation), c.latency) << c.rate;
        EXPECT_GT(correlation, 0.99) << c.rate;
    }
}

TEST(Denoise, TheOutputDoesNotDependOnTheCallSizeOrOnWorkingInPlace) {
    const Channels in = {sig::Music(20000, kRate, 0.5, 1), sig::Noise(20000, -30.0, 2)};
    // Each run needs a fresh denoiser with the same settings, since the state left by an earlier
    // run would change the output. The two channels get different floors, one sloping and one
    // flat, so that mixing them up would show.
    const auto make = [] {
        DenoiseHandle d(DenoiseCreate(kRate, 2));
        for (int k = 0; k < kDenoiseFloorPoints; ++k) {
            DenoiseSetFloor(d.get(), 0, k, -50.0f - static_cast<float>(k));
            DenoiseSetFloor(d.get(), 1, k, -40.0f);
        }
        return d;
    };
    DenoiseHandle reference = make();
    const Result expected = Denoised(reference.get(), in);
    // One sample, a length that does not divide the hop of 128, the hop itself, and a length that
    // spans several hops and ends inside one. The results are compared bit for bit, which holds
    // only if the transforms fall on the same samples whatever the call length.
    for (const size_t call : {1u, 7u, 128u, 1000u}) {
        DenoiseHandle d = make();
        const Result r = Denoised(d.get(), in, call);
        EXPECT_EQ(r.out, expected.out) << call;
        EXPECT_EQ(r.removed, expected.removed) << call;
    }
    DenoiseHandle inPlace = make();
    Channels buffers = in;
    Channels removed(2, sig::Signal(in[0].size()));
    for (size_t pos = 0; pos < in[0].size(); pos += kCall) {
        const size_t len = std::min(kCall, in[0].size() - pos);
        // The same pointers serve as input and output, so the input of a call has to be taken in
        // before its output is written over it. The removed signal still needs buffers of its own.
        float* io[2] = {buffers[0].data() + pos, buffers[1].data() + pos};
        float* rem[2] = {removed[0].data() + pos, removed[1].data() + pos};
        DenoiseProcess(inPlace.get(), io, io, rem, len);
    }
    EXPECT_EQ(buffers, expected.out);
}

// ---- learning

/// A mono denoiser as created that has learned 0.5 s of white noise, and the
/// noise that follows.
class LearnedOnWhiteNoise : public ::testing::Test {
protected:
    void SetUp() override {
        d.reset(DenoiseCreate(kRate, 1));
        DenoiseSetLearnCallback(d.get(), CountCall, &learnedCalls);
        DenoiseSetLearnMode(d.get(), true);
        const sig::Signal noise = sig::Noise(3 * 48000, kNoiseDb, 11);
        // The first second is for learning and the other two are for measuring. The phase needs
        // 0.5 s, so it completes within this stretch and the tests start with the profile in use.
        learnStretch.assign(noise.begin(), noise.begin() + 48000);
        after.assign(noise.begin() + 48000, noise.end());
        Denoised(d.get(), {learnStretch});
    }

    DenoiseHandle d;
    int learnedCalls = 0;
    sig::Signal learnStretch;
    sig::Signal after;
};

TEST_F(LearnedOnWhiteNoise, TheNoiseIsReducedByTheAmountInEveryBand) {
    ASSERT_EQ(learnedCalls, 1);
    EXPECT_FALSE(d->learn.mode) << "a completed phase clears the learn mode";
    const Result r = Denoised(d.get(), {after});
    const size_t settled = 4800;
    // The noise lies at the learned floor, so it gets the full reduction, which is 24 dB on a new
    // denoiser.
    EXPECT_NEAR(LevelDb(after, r.out[0], settled), -24.0, 0.1);
    const struct {
        double lo;
        double hi;
    } bands[] = {{50, 200}, {200, 1000}, {1000, 5000}, {5000, 20000}};
    for (const auto& b : bands) {
        // A ratio of powers, hence 10 log10 below. The tolerance is wider than for the whole
        // signal because a narrow band of noise scatters more: 50 to 200 Hz holds little of it.
        const double ratio =
            sig::BandPower(r.out[0].data() + settled, after.size() - settled, kRate, b.lo, b.hi) /
            sig::BandPower(after.data() + settled, after.size() - settled, kRate, b.lo, b.hi);
        EXPECT_NEAR(10.0 * std::log10(ratio), -24.0, 0.5) << b.lo << " to " << b.hi << " Hz";
    }
}

TEST_F(LearnedOnWhiteNoise, WhiteNoiseLearnsAFlatFloorAtItsLevelPerBin) {
    // Per bin the noise has sigma^2 times the window's energy, 3B/8, and the
    // display scale S^2 = 16 / B^2: 6 sigma^2 / B.
    const double sigma2 = std::pow(10.0, kNoiseDb / 10.0);
    // With noise at -30 dB sigma^2 is 0.001 and B is 512, so 6 x 0.001 / 512 = 1.17e-5, or about
    // -49.3 dB.
    const double expectedDb = 10.0 * std::log10(6.0 * sigma2 / 512.0);
    for (int k = 0; k < kDenoiseFloorPoints; ++k) {
        EXPECT_NEAR(DenoiseGetFloor(d.get(), 0, k), expectedDb, 1.0) << "point " << k;
    }
}

TEST_F(LearnedOnWhiteNoise, AToneTwentyDecibelsAboveTheNoisePassesUnchanged) {
    // The noise level is an RMS value, so the square root of 2 turns the tone's RMS into its peak:
    // -10 dB is 0.316 RMS and 0.447 peak.
    const double toneAmp = std::pow(10.0, (kNoiseDb + 20.0) / 20.0) * std::sqrt(2.0);
    const size_t n = 48000;
    sig::Signal in = sig::Sine(n, 1000.0, kRate, toneAmp);
    for (size_t i = 0; i < n; ++i) {
        in[i] += after[i];
    }
    const Result r = Denoised(d.get(), {in});
    const size_t from = 9600; // whole 1 kHz cycles from here on
    const double passed = sig::ToneAmplitude(r.out[0].data() + from, n - from, 1000.0, kRate);
    EXPECT_NEAR(sig::ToDb(passed / toneAmp), 0.0, 0.1);
}

TEST_F(LearnedOnWhiteNoise, TheRemovedSignalIsTheDelayedInputMinusTheOutput) {
    const Result r = Denoised(d.get(), {after});
    sig::Signal sum(after.size());
    for (size_t i = 0; i < sum.size(); ++i) {
        // Both outputs carry the same latency, so they can be added sample by sample without a
        // shift.
        sum[i] = r.out[0][i] + r.removed[0][i];
    }
    double correlation = 0.0;
    EXPECT_EQ(sig::BestLag(after, sum, 2 * kLatency48k, &correlation), kLatency48k);
    EXPECT_GT(correlation, 0.999);
}

TEST_F(LearnedOnWhiteNoise, ResetSilencesTheSignalPathAndKeepsTheProfile) {
    // Fills the delay and the overlapping blocks with noise, so that the reset has something to
    // clear.
    Denoised(d.get(), {after});
    const float floor = DenoiseGetFloor(d.get(), 0, 10);
    DenoiseReset(d.get());
    // 4096 samples of silence are several times the latency, so anything the reset had left behind
    // would come out within them. That is why the RMS must be exactly zero and not just small.
    const Result r = Denoised(d.get(), {sig::Signal(4096, 0.0f)});
    EXPECT_EQ(sig::Rms(r.out[0]), 0.0);
    EXPECT_EQ(DenoiseGetFloor(d.get(), 0, 10), floor);
    // Noise is still reduced without learning again. The limit is looser than the full 24 dB
    // because the point is only that the profile is in force.
    EXPECT_LT(LevelDb(after, Denoised(d.get(), {after}).out[0], 4800), -20.0);
}

TEST(Denoise, LearningStartsAtTheFirstHopAboveOneFloatEpsilon) {
    // Silence, then a tiny Nyquist tone (which the DC blocker passes at full
    // level) from a sample that is not on a hop boundary.
    constexpr size_t kOnset = 4800;
    constexpr size_t kHop = 128;
    // 0.5 s is 24000 samples, or 187.5 hops, which rounds to 188.
    constexpr size_t kTarget = 188; // 0.5 s of hops, rounded
    // A float epsilon is about 1.19e-7, so the second level lies just under the threshold and the
    // third just over it.
    const struct {
        float level;
        bool learns;
    } cases[] = {{0.0f, false}, {1.0e-7f, false}, {2.0e-7f, true}};
    for (const auto& c : cases) {
        DenoiseHandle d(DenoiseCreate(kRate, 1));
        // `processed` counts the samples of the calls already finished. It is raised after
        // DenoiseProcess returns, so during a call it still holds that call's start.
        struct Seen {
            Denoise* d;
            size_t processed = 0;
            size_t completedAt = 0;
        } seen{d.get()};
        DenoiseSetLearnCallback(
            d.get(),
            [](void* user) {
                Seen* s = static_cast<Seen*>(user);
                // The callback runs inside DenoiseProcess, before the loop advances `processed`,
                // so the hop in progress is added to get the position of its end.
                s->completedAt = s->processed + kHop;
            },
            &seen);
        DenoiseSetLearnMode(d.get(), true);
        sig::Signal in(48000, 0.0f);
        for (size_t i = kOnset; i < in.size(); ++i) {
            // Flipping the sign at each sample gives a tone at half the sample rate.
            in[i] = i % 2 ? c.level : -c.level;
        }
        // Calls of exactly one hop tie the completion to a single hop. 48000 is 375 hops, so no
        // call reads past the input.
        for (; seen.processed < in.size(); seen.processed += kHop) {
            const float* ins[1] = {in.data() + seen.processed};
            float out[kHop];
            float removed[kHop];
            float* outs[1] = {out};
            float* rem[1] = {removed};
            DenoiseProcess(d.get(), ins, outs, rem, kHop);
        }
        // The onset at 4800 lies in hop 37, which ends at 38 x 128 = 4864. That hop counts as the
        // first of the 188, so learning completes at 4864 + 187 x 128 = 28800. Without a start,
        // completedAt keeps its 0.
        const size_t firstHeardHopEnd = (kOnset / kHop + 1) * kHop;
        EXPECT_EQ(seen.completedAt, c.learns ? firstHeardHopEnd + (kTarget - 1) * kHop : 0u) << c.level;
    }
}

TEST(Denoise, SwitchingLearnOffAbortsATimedPhaseButCompletesAManualOne) {
    const struct {
        bool manual;
        bool completes;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        DenoiseHandle d(DenoiseCreate(kRate, 1));
        int calls = 0;
        DenoiseSetLearnCallback(d.get(), CountCall, &calls);
        for (int k = 0; k < kDenoiseFloorPoints; ++k) {
            // A known value to tell the outcomes apart: it survives an aborted phase and is
            // replaced by a completed one.
            DenoiseSetFloor(d.get(), 0, k, -70.0f);
        }
        DenoiseSetLearnTime(d.get(), c.manual, c.manual ? 0.0f : 0.5f);
        // Capturing starts after the setup, so the list compared below begins with the switch to
        // learning.
        const testlog::LogCapture log(kOvLogInfo);
        DenoiseSetLearnMode(d.get(), true);
        // 9600 samples are 0.2 s, less than the 0.5 s of the timed phase, so both phases are still
        // running when learning is switched off.
        const sig::Signal noise = sig::Noise(9600, -20.0, 4);
        Denoised(d.get(), {noise});
        EXPECT_TRUE(d->learn.active);
        DenoiseSetLearnMode(d.get(), false);
        // A manual phase completes while processing, so one more call is needed. Its 256 samples
        // span two hops.
        Denoised(d.get(), {sig::Signal(kCall, 0.0f)});
        EXPECT_FALSE(d->learn.active);
        EXPECT_EQ(calls, c.completes ? 1 : 0) << "manual " << c.manual;
        // Switching on reports isLearning 0 because the phase waits for sound; the trigger line
        // follows once the noise arrives.
        std::vector<std::string> expected = {
            c.manual ? "Denoise learnMode 1 isLearning 0 manualMode 1 learnTimeSec 0.000"
                     : "Denoise learnMode 1 isLearning 0 manualMode 0 learnTimeSec 0.500",
            "Denoise learning triggered",
            // Off ends a manual phase at the next hop; it aborts a timed one at once.
            c.manual ? "Denoise learnMode 0 isLearning 1 manualMode 1 learnTimeSec 0.000"
                     : "Denoise learnMode 0 isLearning 0 manualMode 0 learnTimeSec 0.500",
        };
        if (c.completes) {
            expected.emplace_back("Denoise learning complete");
        }
        EXPECT_EQ(log.Starting("Denoise "), expected);
        const float floor = DenoiseGetFloor(d.get(), 0, 15);
        if (c.completes) {
            EXPECT_GT(floor, -70.0f) << "learned from noise at -20 dB";
        } else {
            EXPECT_EQ(floor, -70.0f) << "the previous floors stay";
        }
        // The noise spectrum shows the profile in use: the floor in display dB.
        std::vector<float> noiseRow(static_cast<size_t>(DenoiseGetSpectrumFormat(d.get()).fftSize / 2 + 1));
        float* out[1] = {noiseRow.data()};
        ASSERT_TRUE(DenoiseReadNoiseSpectrum(d.get(), out));
        // Bin 320 stands for the whole row, as both profiles are about level: -70 dB throughout
        // after an abort, and learned from white noise otherwise. The 3 dB leave room for the
        // scatter between learned points.
        EXPECT_NEAR(10.0 * std::log10(noiseRow[320]), floor, 3.0);
    }
}

TEST(Denoise, ASilentChannelLearnsTheLowestFloorAndStaysClean) {
    DenoiseHandle d(DenoiseCreate(kRate, 2));
    DenoiseSetLearnMode(d.get(), true);
    const size_t n = 48000;
    // One phase serves both channels: the noise on the left starts it, and the right one learns
    // from silence meanwhile.
    Denoised(d.get(), {sig::Noise(n, kNoiseDb, 8), sig::Signal(n, 0.0f)});
    ASSERT_FALSE(d->learn.mode);
    for (int k = 0; k < kDenoiseFloorPoints; ++k) {
        EXPECT_EQ(DenoiseGetFloor(d.get(), 1, k), kDenoiseFloorMinDb) << k;
        EXPECT_GT(DenoiseGetFloor(d.get(), 0, k), -80.0f) << k;
    }
    // Silence and then a sine on the quiet channel: clean output, the sine untouched.
    sig::Signal right(n, 0.0f);
    const sig::Signal sine = sig::Sine(n / 2, 1000.0, kRate, 0.25);
    std::copy(sine.begin(), sine.end(), right.begin() + n / 2);
    const Result r = Denoised(d.get(), {sig::Noise(n, kNoiseDb, 9), right});
    for (const sig::Signal& ch : r.out) {
        // With a silent input the power is zero, and a division by it would give infinity or NaN,
        // which would then spread through the overlapping blocks.
        EXPECT_TRUE(std::all_of(ch.begin(), ch.end(), [](float x) { return std::isfinite(x); }));
    }
    // The sine starts at n / 2 and comes out 640 samples later; another 0.2 s lets the gains
    // settle before the level is taken.
    const size_t from = n / 2 + kLatency48k + 9600;
    EXPECT_NEAR(sig::ToDb(sig::Rms(r.out[1].data() + from, n - from) / sig::Rms(sine)), 0.0, 0.05);
}

TEST(Denoise, FloorsAboveNyquistRepeatTheLastOneBelowSoThatTheTopBandIsReduced) {
    for (const float rate : {8000.0f, 11025.0f, 22050.0f, 32000.0f}) {
        DenoiseHandle d(DenoiseCreate(rate, 1));
        DenoiseSetLearnMode(d.get(), true);
        // One second at the rate under test, which is again twice the learning time.
        const size_t n = static_cast<size_t>(rate);
        Denoised(d.get(), {sig::Noise(n, kNoiseDb, 12)});
        ASSERT_FALSE(d->learn.mode) << rate;
        const float nyquist = rate / 2.0f;
        int lastBelow = 0;
        // The curve's x is a frequency in Hz that rises with k, so the last match is the highest
        // point below Nyquist.
        for (int k = 0; k < kDenoiseFloorPoints; ++k) {
            if (d->channels[0].floorCurve[k].x < nyquist) {
                lastBelow = k;
            }
        }
        // At least one point must lie above Nyquist, or the loop below would check nothing.
        ASSERT_LT(lastBelow, kDenoiseFloorPoints - 1) << rate;
        for (int k = lastBelow + 1; k < kDenoiseFloorPoints; ++k) {
            EXPECT_EQ(DenoiseGetFloor(d.get(), 0, k), DenoiseGetFloor(d.get(), 0, lastBelow))
                << rate << " " << k;
        }
        const sig::Signal noise = sig::Noise(2 * n, kNoiseDb, 13);
        const Result r = Denoised(d.get(), {noise});
        const size_t from = n / 2;
        // Only the top tenth of the band is compared, for example 3600 to 4000 Hz at a rate of
        // 8000. This is where the gains depend on the points above Nyquist.
        const double top =
            sig::BandPower(r.out[0].data() + from, noise.size() - from, rate, 0.9 * nyquist, nyquist) /
            sig::BandPower(noise.data() + from, noise.size() - from, rate, 0.9 * nyquist, nyquist);
        EXPECT_LT(10.0 * std::log10(top), -20.0) << rate;
    }
}

TEST(Denoise, NothingAllocatesWhileProcessingLearningOrDisplaying) {
    DenoiseHandle d(DenoiseCreate(kRate, 2));
    const Channels noise = {sig::Noise(48000, kNoiseDb, 14), sig::Noise(48000, kNoiseDb, 15)};
    const size_t bins = d->bins;
    std::vector<float> rows(2 * bins);
    float* out[2] = {rows.data(), rows.data() + bins};
    int calls = 0;
    DenoiseSetLearnCallback(d.get(), CountCall, &calls);
    // Copied just to get buffers of the right size before the counter starts.
    Channels outputs = noise;
    Channels removed = noise;
    AllocCounter counter;
    const auto process = [&] {
        for (size_t pos = 0; pos < noise[0].size(); pos += kCall) {
            const float* ins[2] = {noise[0].data() + pos, noise[1].data() + pos};
            float* outs[2] = {outputs[0].data() + pos, outputs[1].data() + pos};
            float* rem[2] = {removed[0].data() + pos, removed[1].data() + pos};
            DenoiseProcess(d.get(), ins, outs, rem, std::min(kCall, noise[0].size() - pos));
        }
    };
    DenoiseSetLearnMode(d.get(), true);
    // The first pass is one second long and completes the learning. The second runs after the
    // parameter changes, so rebuilding the curves falls within the counted span too.
    process();
    DenoiseSetThresh(d.get(), 6.0f);
    DenoiseSetAmtScale(d.get(), 3, 0.5f);
    DenoiseSetFloor(d.get(), 1, 4, -40.0f);
    DenoiseSetKnee(d.get(), kDenoiseKneeHard);
    DenoiseSetAutoAttack(d.get(), true);
    process();
    DenoiseReadInputSpectrum(d.get(), out);
    DenoiseReadOutputSpectrum(d.get(), out);
    DenoiseReadNoiseSpectrum(d.get(), out);
    DenoiseReset(d.get());
    // The count is taken before the checks, since the test macros may allocate themselves.
    const size_t allocations = counter.count();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(allocations, 0u);
}

TEST(Denoise, CreationFreesWhatItMadeWhenMemoryRunsOut) {
    testmem::ExpectCleanFailures([] { return DenoiseCreate(kRate, 2); }, DenoiseFree);
}

// ---- parameters

TEST(Denoise, KneeCurvesFallFromFullGainToNoneAndIndexesClamp) {
    // At a ratio of 0.303 the three shapes give about 0.45, 0.70 and 0.83, so the soft knee starts
    // reducing earliest and the hard one holds the gain longest.
    const struct {
        int knee;
        float (*shape)(float r);
    } curves[] = {
        {kDenoiseKneeSoft, [](float r) { return 1.0f - std::sqrt(r); }},
        {kDenoiseKneeMedium, [](float r) { return 1.0f - r; }},
        {kDenoiseKneeHard, [](float r) { return std::sqrt(1.0f - r); }},
    };
    for (const auto& c : curves) {
        const KneeTable* table = DenoiseKneeCurve(c.knee);
        EXPECT_EQ(UniformTableLookup(table, 0.0f), 1.0f) << c.knee;
        EXPECT_EQ(UniformTableLookup(table, 1.0f), 0.0f) << c.knee << ": a ratio of 1 leaves only the amount";
        // 100/101 x 101 is entry 100, the last one, which belongs to a ratio of 1. A ratio of 1
        // points past it and has to stay on that entry.
        EXPECT_EQ(UniformTableLookup(table, 100.0f / 101.0f), 0.0f) << c.knee;
        for (const float r : {0.1f, 0.3f, 0.6f}) {
            // The table is read at 101 entries per unit while they lie 1/100 apart.
            EXPECT_NEAR(UniformTableLookup(table, r), c.shape(r * 1.01f), 0.01f) << c.knee << " at " << r;
        }
    }
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    // Pointers are compared, not contents: a denoiser refers to the shared table that
    // DenoiseKneeCurve returns for its index.
    EXPECT_EQ(d->knee, DenoiseKneeCurve(kDenoiseKneeSoft));
    DenoiseSetKnee(d.get(), 5);
    EXPECT_EQ(d->knee, DenoiseKneeCurve(kDenoiseKneeHard));
    DenoiseSetKnee(d.get(), -1);
    EXPECT_EQ(d->knee, DenoiseKneeCurve(kDenoiseKneeSoft));
}

TEST(Denoise, BandScalesShapeTheCurvesBetweenTheBandCentres) {
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    DenoiseSetAmtScale(d.get(), 10, 0.0f); // no reduction at 20 kHz
    DenoiseSetAmtScale(d.get(), 11, 0.0f); // no such band
    DenoiseSetAttack(d.get(), 20.0f);
    DenoiseSetAttScale(d.get(), 0, 0.0f); // instant at 20 Hz
    // The settings reach the curves during processing, so a short call of silence is needed before
    // reading them.
    Denoised(d.get(), {sig::Signal(kCall, 0.0f)});
    const float* amount = d->bands[kDenoiseAmount].curve.data();
    const float* attack = d->bands[kDenoiseAttack].curve.data();
    const int* centre = d->bandBins;
    const float full = std::pow(10.0f, -24.0f / 20.0f);
    EXPECT_EQ(centre[0], 1);
    // 20000 Hz x 2048 / 48000 is 853.3, rounded to bin 853. In the same way 20 Hz falls at 0.85
    // and becomes bin 1.
    EXPECT_EQ(centre[10], 853);
    EXPECT_FLOAT_EQ(amount[0], full);
    EXPECT_FLOAT_EQ(amount[static_cast<size_t>(centre[9])], full);
    EXPECT_FLOAT_EQ(amount[static_cast<size_t>(centre[10])], 1.0f);
    // Outside the outermost centres the curve keeps the value of the nearest one, here up to the
    // last bin and above down to bin 0.
    EXPECT_FLOAT_EQ(amount[d->bins - 1], 1.0f);
    const size_t mid = static_cast<size_t>(centre[9] + centre[10]) / 2;
    const float along =
        static_cast<float>(static_cast<int>(mid) - centre[9]) / static_cast<float>(centre[10] - centre[9]);
    // The curve is straight in linear gain over the bins, not in dB: halfway between 0.063 and 1
    // it is about 0.53, where a line in dB would give 0.25.
    EXPECT_FLOAT_EQ(amount[mid], full + (1.0f - full) * along);
    // Attack: the frame period over the time constant, 1 for no time at all.
    EXPECT_FLOAT_EQ(attack[0], 1.0f);
    // A hop of 128 samples lasts 2.67 ms, and 2.67 / 20 gives 0.133. Band 1 has its scale
    // untouched and so shows the plain 20 ms.
    EXPECT_FLOAT_EQ(attack[static_cast<size_t>(centre[1])], (128.0f / kRate) / 0.02f);
}

TEST(Denoise, FloorEditsReachTheNoiseSpectrumAtTheNextCall) {
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    const size_t bins = d->bins;
    std::vector<float> row(bins);
    float* out[1] = {row.data()};
    // A new denoiser already has a noise row to read. Reading takes it, so the next read succeeds
    // only after a new row has been made.
    ASSERT_TRUE(DenoiseReadNoiseSpectrum(d.get(), out));
    EXPECT_NEAR(10.0 * std::log10(row[100]), -160.0, 0.01);
    for (int k = 0; k < kDenoiseFloorPoints; ++k) {
        DenoiseSetFloor(d.get(), 0, k, -60.0f);
    }
    EXPECT_FALSE(DenoiseReadNoiseSpectrum(d.get(), out)) << "not before the next call";
    // A single sample is enough to hand the edits over; no full hop is needed.
    Denoised(d.get(), {sig::Signal(1, 0.0f)});
    ASSERT_TRUE(DenoiseReadNoiseSpectrum(d.get(), out));
    // The two ends are included because the floors must cover the bins below the first point and
    // above the last one.
    for (const size_t j : {size_t{0}, size_t{100}, bins - 1}) {
        EXPECT_NEAR(10.0 * std::log10(row[j]), -60.0, 0.01) << j;
    }
}

TEST(Denoise, FloorsOutsideTheChannelsAndPointsAreIgnoredAndReadLowest) {
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    const struct {
        int channel;
        int point;
    } outside[] = {{1, 0}, {-1, 0}, {0, -1}, {0, kDenoiseFloorPoints}};
    for (const auto& c : outside) {
        DenoiseSetFloor(d.get(), c.channel, c.point, -20.0f);
        EXPECT_EQ(DenoiseGetFloor(d.get(), c.channel, c.point), kDenoiseFloorMinDb);
    }
    // An ignored edit must not mark the floors as changed either, or the next call would rebuild
    // the profile for nothing.
    EXPECT_FALSE(d->floorsChanged);
    DenoiseSetFloor(d.get(), 0, 30, -20.0f);
    EXPECT_EQ(DenoiseGetFloor(d.get(), 0, 30), -20.0f);
}

TEST(Denoise, TheInputSpectrumReadsAFullScaleSineAtZeroDecibels) {
    DenoiseHandle d(DenoiseCreate(kRate, 1));
    const size_t bin = 43; // a bin-centred tone: 43 x 48000 / 2048 Hz
    const double hz = static_cast<double>(bin) * kRate / 2048.0;
    Denoised(d.get(), {sig::Sine(4096, hz, kRate, 0.5)});
    std::vector<float> row(d->bins);
    float* out[1] = {row.data()};
    ASSERT_TRUE(DenoiseReadInputSpectrum(d.get(), out));
    // The row holds powers scaled so that a sine of amplitude 1 reads 1. Amplitude 0.5 therefore
    // reads 0.25, or -6.02 dB. Centring the tone on its bin keeps the window from lowering the
    // reading.
    EXPECT_NEAR(10.0 * std::log10(row[bin]), 20.0 * std::log10(0.5), 0.1);
    EXPECT_FALSE(DenoiseReadInputSpectrum(d.get(), out)) << "nothing new until the next frame";
    // One hop of 128 samples completes a new frame.
    Denoised(d.get(), {sig::Signal(128, 0.0f)});
    EXPECT_TRUE(DenoiseReadInputSpectrum(d.get(), out));
}

} // namespace
