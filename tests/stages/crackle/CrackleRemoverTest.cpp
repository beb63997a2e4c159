/*
 * Feeds tones, crackle bursts and music through a crackle remover and checks the delayed output,
 * the removed signal and the reported events against one another. `Mono` ties a one-channel
 * remover to the event set it reports to, and its `Run` pushes a signal through in calls of a
 * chosen size; the remover's state carries over from one `Run` to the next. Output positions lag
 * the input by the latency, 132 samples at 44.1 kHz and 144 at 48 kHz. Some tests reach into the
 * channel state through `ch()` to read the blend gain or to set the sample counters.
 */
#include "stages/crackle/CrackleRemover.h"

#include "common/Events.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CrackleHandle = MemHandle<CrackleRemover, CrackleRemoverFree>;
using EventsHandle = MemHandle<EventFifo, EventFifoFree>;

/// A mono crackle remover reporting to its own event set.
struct Mono {
    explicit Mono(float rate) : events(EventFifoCreate(rate, 1, 4096)), cr(CrackleRemoverCreate(rate, 1)) {
        CrackleRemoverSetEventFifo(cr.get(), events.get());
    }
    CrackleChan* ch() const { return cr->channels[0]; }

    /// Runs the signal through in calls of `block`; `removed` receives that output.
    sig::Signal Run(const sig::Signal& in, size_t block, sig::Signal* removed = nullptr) {
        if (removed) {
            // Sized before the run, because the lambda below writes through `data()` at a running
            // offset.
            removed->assign(in.size(), 0.0f);
        }
        size_t pos = 0;
        return sig::RunInBlocks(in, block, [&](const float* x, float* y, size_t n) {
            const float* ins[1] = {x};
            float* outs[1] = {y};
            // The block runner hands over only input and output pointers, so the place in
            // `removed` is tracked by `pos`, which moves on by `n` after each call.
            float* rem[1] = {removed ? removed->data() + pos : nullptr};
            CrackleRemoverProcess(cr.get(), ins, outs, removed ? rem : nullptr, n);
            pos += n;
        });
    }

    // Declared before the remover so that it is destroyed after it: the remover holds a pointer to
    // this set.
    EventsHandle events;
    CrackleHandle cr;
};

/// A quiet 200 Hz tone with a 2 ms burst of crackle at `at`.
sig::Signal ToneWithBurst(float rate, size_t n, size_t at, uint32_t seed = 3) {
    sig::Signal s = sig::Sine(n, 200.0, rate, 0.1);
    // At 48 kHz the burst is 96 samples long. The fixed seed makes the same crackle on each call,
    // so separate runs can be compared sample by sample.
    sig::AddCrackle(s, at, static_cast<size_t>(rate * 0.002f), 0.1f, seed);
    return s;
}

// The lengths hang together: ramp is rate / 4000, look-ahead rate / 400 and onset window rate /
// 40, all rounded. Latency is look-ahead plus two ramps, `delayA` is latency less half the taps,
// and the ring is the first power of two above the latency. At 48 kHz that gives 12, 120, 1200,
// 120 + 24 = 144, 144 - 22 = 122 and 256.
TEST(CrackleRemover, LengthsFollowTheRate) {
    const struct {
        float rate;
        int taps, ramp, lookAhead, latency, delayA, onsetWindow, ringSize;
    } rows[] = {
        {8000, 6, 2, 20, 24, 21, 200, 32},
        {11025, 6, 3, 28, 34, 31, 276, 64},
        {16000, 14, 4, 40, 48, 41, 400, 64},
        {22050, 20, 6, 55, 67, 57, 551, 128},
        {32000, 30, 8, 80, 96, 81, 800, 128},
        {44100, 40, 11, 110, 132, 112, 1103, 256},
        {48000, 44, 12, 120, 144, 122, 1200, 256},
        {88200, 80, 22, 221, 265, 225, 2205, 512},
        {96000, 86, 24, 240, 288, 245, 2400, 512},
        {176400, 156, 44, 441, 529, 451, 4410, 1024},
        {192000, 170, 48, 480, 576, 491, 4800, 1024},
    };
    for (const auto& r : rows) {
        CrackleHandle cr(CrackleRemoverCreate(r.rate, 2));
        ASSERT_TRUE(cr);
        // The second channel is looked at, which shows that the set-up reaches past channel 0.
        const CrackleChan* ch = cr->channels[1];
        EXPECT_EQ(ch->smoothing.taps, r.taps) << r.rate;
        EXPECT_EQ(ch->blend.ramp, r.ramp) << r.rate;
        EXPECT_EQ(ch->blend.hold, r.ramp) << r.rate;
        EXPECT_EQ(ch->lookAhead, r.lookAhead) << r.rate;
        EXPECT_EQ(CrackleRemoverGetLatency(cr.get()), r.latency) << r.rate;
        EXPECT_EQ(ch->detectionDelay, r.lookAhead) << r.rate;
        EXPECT_EQ(ch->smoothing.delayA, r.delayA) << r.rate;
        EXPECT_EQ(ch->onset.delayB, 0) << r.rate;
        EXPECT_EQ(ch->onset.window.length, r.onsetWindow) << r.rate;
        EXPECT_EQ(ch->ring.size(), static_cast<size_t>(r.ringSize)) << r.rate;
    }
    // Between table rates the nearer one's filter is used, a tie going down.
    EXPECT_EQ(CrackleHandle(CrackleRemoverCreate(12000, 1))->channels[0]->smoothing.taps, 6);
    // 12000 is 4000 away from both 8000 and 16000 and takes the lower filter of 6 taps; one hertz
    // more tips it to the 14 taps of 16000.
    EXPECT_EQ(CrackleHandle(CrackleRemoverCreate(12001, 1))->channels[0]->smoothing.taps, 14);
}

TEST(CrackleRemover, CleanInputComesOutExactlyDelayed) {
    Mono m(44100.0f);
    sig::Signal in = sig::Sine(44100, 440.0, 44100.0, 0.3);
    // 3 kHz lies in the stopband of the smoothing filter, so even a brief blend towards the
    // smoothed signal would show as a difference from the delayed input.
    const sig::Signal high = sig::Sine(44100, 3000.0, 44100.0, 0.05);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] += high[i];
    }
    sig::Signal removed;
    const sig::Signal out = m.Run(in, 256, &removed);
    EXPECT_TRUE(sig::IsExactlyDelayed(in, out, 132));
    EXPECT_EQ(sig::Rms(removed), 0.0);
    EXPECT_EQ(sig::CountKind(sig::PopEvents(m.events.get(), 0), kEventCrackleStart), 0);
}

// Finds the region from the detector flag, then checks the gain around it sample by sample: up
// over 12 samples, full until 24 samples after the region ends, and down over 12 more. The gain is
// read after each one-sample call, so index i in `gain` and `inRegion` is also output sample i.
TEST(CrackleRemover, ABurstIsBlendedTowardsTheSmoothedSignalAndBack) {
    constexpr float kRate = 48000.0f;
    Mono m(kRate);
    const sig::Signal in = ToneWithBurst(kRate, 9600, 4800);
    std::vector<float> gain;
    std::vector<int> inRegion;
    sig::Signal removed;
    // One sample at a time, to watch the blend gain move.
    const sig::Signal out = sig::RunInBlocks(in, 1, [&](const float* x, float* y, size_t n) {
        const float* ins[1] = {x};
        float* outs[1] = {y};
        CrackleRemoverProcess(m.cr.get(), ins, outs, nullptr, n);
        gain.push_back(m.ch()->blend.gain);
        inRegion.push_back(m.ch()->detector.inRegion);
    });
    const auto events = sig::PopEvents(m.events.get(), 0);
    ASSERT_EQ(sig::CountKind(events, kEventCrackleStart), 1);

    // `start` is the first sample inside the region and `end` the first one after it. The event
    // count asserted above vouches that there is a region to find.
    const size_t start =
        static_cast<size_t>(std::find(inRegion.begin(), inRegion.end(), 1) - inRegion.begin());
    const size_t end = static_cast<size_t>(
        std::find(inRegion.begin() + static_cast<long>(start), inRegion.end(), 0) - inRegion.begin());
    ASSERT_LT(end, inRegion.size());
    const size_t ramp = 12;
    const size_t hold = 12;
    ASSERT_GT(end - start, ramp) << "the region outlasts the ramp up";
    EXPECT_EQ(gain[start - 1], 0.0f);
    // The ramp moves in the very call that opens the region: `gain[start]` is already 1/12 and
    // `gain[start + 11]` is 1.
    for (size_t k = 0; k < ramp; ++k) {
        EXPECT_NEAR(gain[start + k], static_cast<double>(k + 1) / ramp, 1e-5) << k;
    }
    for (size_t i = start + ramp - 1; i < end + hold + ramp; ++i) {
        EXPECT_NEAR(gain[i], 1.0, 1e-5) << i;
    }
    // The last full gain is at `end + 23`. From there it falls by 1/12 a sample, reaching 11/12 at
    // `end + 24` and 0 at `end + 35`.
    for (size_t k = 1; k <= ramp; ++k) {
        EXPECT_NEAR(gain[end + hold + ramp - 1 + k], 1.0 - static_cast<double>(k) / ramp, 1e-5) << k;
    }

    // The same through whole blocks: the removed signal is the delayed input
    // minus the output, and nothing outside the blended span is touched.
    Mono again(kRate);
    const sig::Signal blocked = again.Run(in, 256, &removed);
    // The burst comes long after start-up, so calls of 256 must give the same samples as calls of
    // one, and `start` and `end` hold for this run too.
    EXPECT_EQ(blocked, out);
    const size_t latency = 144;
    for (size_t i = 0; i < in.size(); ++i) {
        const float delayed = i >= latency ? in[i - latency] : 0.0f;
        EXPECT_EQ(removed[i], delayed - blocked[i]) << i;
        // Exclusive upper bound: `end + 36` is the first sample after the ramp down has reached 0.
        const bool blended = i >= start && i < end + hold + 2 * ramp;
        if (!blended) {
            EXPECT_EQ(blocked[i], delayed) << i;
        }
    }
    // What is heard over the burst is smoother than what came in.
    const size_t burstOut = 4800 + latency;
    EXPECT_LT(sig::MaxStep(blocked.data() + burstOut, 96), 0.5 * sig::MaxStep(in.data() + 4800, 96));
}

TEST(CrackleRemover, AChannelThatTheEventSetLacksRepairsWithoutReporting) {
    constexpr float kRate = 48000.0f;
    const sig::Signal in = ToneWithBurst(kRate, 9600, 4800);
    Mono mono(kRate);
    const sig::Signal reported = mono.Run(in, 256);
    // Popping also empties the set, so the count at the end of the test takes in the stereo run
    // alone.
    ASSERT_EQ(sig::CountKind(sig::PopEvents(mono.events.get(), 0), kEventCrackleStart), 1);

    // A stereo remover on the mono set: the right channel has nowhere to report.
    CrackleHandle stereo(CrackleRemoverCreate(kRate, 2));
    CrackleRemoverSetEventFifo(stereo.get(), mono.events.get());
    sig::Signal left(in.size());
    sig::Signal right(in.size());
    const float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    // One call of 9600 samples against calls of 256 for `reported`: the outputs must match
    // whatever the call size.
    CrackleRemoverProcess(stereo.get(), inputs, outputs, nullptr, in.size());
    EXPECT_EQ(left, reported);
    EXPECT_EQ(right, reported);
    EXPECT_EQ(sig::CountKind(sig::PopEvents(mono.events.get(), 0), kEventCrackleStart), 1);
}

// With the bypass on, crackle inside the onset window is still detected and reported but left in
// the output. The window is 1200 samples at 48 kHz, so the burst 240 samples after the attack
// falls inside it and the one 4000 samples after falls outside.
TEST(CrackleRemover, OnsetBypassReportsButKeepsAttacks) {
    constexpr float kRate = 48000.0f;
    // Silence, then a loud note whose attack is followed by crackle 5 ms later.
    sig::Signal in = sig::Concat({sig::Signal(6000, 0.0f), sig::Sine(6000, 300.0, kRate, 0.5)});
    sig::AddCrackle(in, 6000 + 240, 96, 0.2f, 5);
    sig::AddCrackle(in, 6000 + 4000, 96, 0.2f, 6); // long after the attack: repaired either way
    for (const bool bypass : {false, true}) {
        Mono m(kRate);
        CrackleRemoverSetOnsetBypass(m.cr.get(), bypass ? 1 : 0);
        sig::Signal removed;
        m.Run(in, 256, &removed);
        const auto events = sig::PopEvents(m.events.get(), 0);
        EXPECT_EQ(sig::CountKind(events, kEventOnset), 1) << bypass;
        EXPECT_GE(sig::CountKind(events, kEventCrackleStart), 2) << bypass;
        // `removed` runs on output time, 144 samples late: the bursts show at 6384 and 10144,
        // inside the two stretches measured here.
        const double nearAttack = sig::Rms(removed.data() + 6000, 1200);
        const double later = sig::Rms(removed.data() + 6000 + 4000, 400);
        // Checks both ways at once: nothing at all is removed near the attack with the bypass on,
        // and something is with it off.
        EXPECT_EQ(nearAttack == 0.0, bypass) << bypass;
        EXPECT_GT(later, 0.0) << bypass;
    }
}

TEST(CrackleRemover, OnsetWindowsOpenPastTwoToTheThirtyTwoSamples) {
    constexpr float kRate = 48000.0f;
    sig::Signal in = sig::Concat({sig::Signal(6000, 0.0f), sig::Sine(6000, 300.0, kRate, 0.5)});
    sig::AddCrackle(in, 6000 + 240, 96, 0.2f, 5);
    Mono m(kRate);
    CrackleRemoverSetOnsetBypass(m.cr.get(), 1);
    // The silence carries the count over 2^32 and the note begins at 2^32 + 3000. Cut to 32 bits,
    // that position would read 3000 and the window would open in the wrong place.
    const uint64_t start = (uint64_t{1} << 32) - 3000; // the attack falls just past 2^32
    // Both counters are moved together, since the detector's onset positions and the channel's own
    // count have to share one scale.
    m.ch()->samplesProcessed = start;
    m.ch()->onset.detector->position = start;
    sig::Signal removed;
    m.Run(in, 256, &removed);
    EXPECT_EQ(sig::CountKind(sig::PopEvents(m.events.get(), 0), kEventOnset), 1);
    // The only crackle lies inside the onset window, so the whole run must remove nothing.
    EXPECT_EQ(sig::Rms(removed), 0.0);
}

TEST(CrackleRemover, NoRegionStartsBeforeTheSlowEnergyHasItsOwnCoefficient) {
    constexpr float kRate = 48000.0f;
    // With calls of 64, the second and third cases bracket the end of start-up: a burst over
    // samples 400 to 495 opens no region, while one over 700 to 795 opens one.
    const struct {
        size_t burstAt;
        size_t block;
        int regions;
    } cases[] = {{100, 512, 0}, {400, 64, 0}, {700, 64, 1}, {2000, 512, 1}};
    for (const auto& c : cases) {
        Mono m(kRate);
        m.Run(ToneWithBurst(kRate, 4800, c.burstAt), c.block);
        EXPECT_EQ(sig::CountKind(sig::PopEvents(m.events.get(), 0), kEventCrackleStart), c.regions)
            << c.burstAt;
    }
}

// The stage works in chunks of 512 samples and its start-up ends at a chunk
// boundary, so host blocks cut into the same chunks give the same output.
TEST(CrackleRemover, WholeChunksAndInPlaceDoNotChangeTheOutput) {
    constexpr float kRate = 44100.0f;
    sig::Signal in = sig::Music(44100, kRate, 0.5, 11);
    for (size_t at = 3000; at < in.size(); at += 7000) {
        sig::AddCrackle(in, at, 80, 0.1f, static_cast<uint32_t>(at));
    }
    Mono reference(kRate);
    CrackleRemoverSetOnsetBypass(reference.cr.get(), 1);
    const sig::Signal expected = reference.Run(in, 512);
    // Compared after lining up the latency. Without a repair the tests below would only compare
    // plain delays.
    ASSERT_GT(sig::MaxAbsDiff(expected.data() + 132, in.data(), in.size() - 132), 0.0)
        << "something was repaired";
    // Both sizes are multiples of 512, so the chunks fall in the same places, down to the last one
    // of 68 samples (44100 = 86 * 512 + 68).
    for (const size_t block : {1024u, 4096u}) {
        Mono m(kRate);
        CrackleRemoverSetOnsetBypass(m.cr.get(), 1);
        EXPECT_EQ(m.Run(in, block), expected) << block;
    }
    Mono inPlace(kRate);
    CrackleRemoverSetOnsetBypass(inPlace.cr.get(), 1);
    sig::Signal buffer = in;
    for (size_t pos = 0; pos < buffer.size(); pos += 512) {
        // The same pointer serves as input and output, so a chunk's input is overwritten by its
        // output.
        float* io[1] = {buffer.data() + pos};
        CrackleRemoverProcess(inPlace.cr.get(), io, io, nullptr, std::min<size_t>(512, buffer.size() - pos));
    }
    EXPECT_EQ(buffer, expected);
}

TEST(CrackleRemover, ResetStartsTheDelayAfresh) {
    constexpr float kRate = 48000.0f;
    Mono m(kRate);
    m.Run(ToneWithBurst(kRate, 4800, 2000), 256);
    // The first run leaves its last 144 input samples in the delay; unless the reset drops them,
    // they come out at the head of the second run.
    CrackleRemoverReset(m.cr.get());
    const sig::Signal in = sig::Sine(1000, 500.0, kRate, 0.3);
    sig::Signal removed;
    const sig::Signal out = m.Run(in, 256, &removed);
    EXPECT_TRUE(sig::IsExactlyDelayed(in, out, 144));
    EXPECT_EQ(sig::Rms(removed), 0.0);
}

TEST(CrackleRemover, CreationFailsCleanlyOnMemoryAndRefusesOddFormats) {
    testmem::ExpectCleanFailures([] { return CrackleRemoverCreate(48000.0f, 2); }, CrackleRemoverFree);
    EXPECT_EQ(CrackleRemoverCreate(48000.0f, 9), nullptr);
    // NaN compares false with any bound, so a range check has to be written to refuse it
    // explicitly or by failing to accept it.
    for (const float rate : {3999.0f, 0.0f, -48000.0f, NAN, 2e8f}) {
        EXPECT_EQ(CrackleRemoverCreate(rate, 1), nullptr) << rate;
    }
}

} // namespace
