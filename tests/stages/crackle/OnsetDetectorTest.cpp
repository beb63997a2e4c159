/*
 * Feeds synthetic signals to an onset detector and compares the sample positions it reports with
 * those worked out from the signals. `Recorder` owns a detector and collects what its callback
 * delivers; `Feed` cuts a signal into calls, and detector state and position carry on from one
 * `Feed` to the next. Tests that need two channels, a shifted position or other parameters set
 * these on the recorder's detector before feeding it.
 */
#include "stages/crackle/OnsetDetector.h"

#include "common/FailingAlloc.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using DetectorHandle = MemHandle<OnsetDetector, OnsetDetectorFree>;

constexpr float kRate = 48000.0f;
constexpr float kFloor = 0.01f; // -40 dB, the default absolute level

/// A detector at kRate that records the position of every onset it reports.
struct Recorder {
    DetectorHandle detector{OnsetDetectorCreate(kRate)};
    std::vector<uint64_t> onsets;

    // The detector keeps `this` as its user pointer, so a `Recorder` has to stay at the address
    // where it was built.
    Recorder() { OnsetDetectorSetCallback(detector.get(), &Recorder::OnOnset, this); }
    static void OnOnset(void* user, uint64_t position) {
        static_cast<Recorder*>(user)->onsets.push_back(position);
    }

    void Feed(const sig::Signal& s, size_t block = 512) {
        for (size_t pos = 0; pos < s.size(); pos += block) {
            const float* channel = s.data() + pos;
            // The detector takes an array of channel pointers; the address of this one pointer is
            // an array of length one. The last call may be shorter than `block`.
            OnsetDetectorProcess(detector.get(), &channel, std::min(block, s.size() - pos));
        }
    }
};

sig::Signal Silence(size_t n) {
    return sig::Signal(n, 0.0f);
}

sig::Signal Tone(size_t n, double amp, double hz = 1000.0) {
    return sig::Sine(n, hz, kRate, amp);
}

/// Index of the first sample of `s` at or after `from` whose magnitude exceeds the floor.
uint64_t FirstAboveFloor(const sig::Signal& s, size_t from) {
    // There is no end check: the caller must pass a signal that does exceed the floor at or after
    // `from`.
    size_t i = from;
    while (std::fabs(s[i]) <= kFloor) {
        ++i;
    }
    return i;
}

TEST(OnsetDetector, QuietSignalsReportNothing) {
    // The tones peak just below the floor of 0.01. However sharp the rise out of silence, a level
    // under the floor must not count.
    const sig::Signal cases[] = {
        Silence(48000),
        sig::Concat({Silence(4800), Tone(48000, 0.0099)}),
        sig::Concat({Silence(4800), Tone(48000, 0.0099, 60.0), Silence(4800), Tone(4800, 0.009, 5000.0)}),
    };
    for (const sig::Signal& s : cases) {
        Recorder r;
        r.Feed(s);
        EXPECT_TRUE(r.onsets.empty()) << r.onsets.size();
    }
}

TEST(OnsetDetector, EachToneAfterSilenceIsOneOnsetAtItsFirstSampleAboveTheFloor) {
    const struct {
        double amp;
        double hz;
    } cases[] = {{0.5, 1000.0}, {0.02, 100.0}, {1.0, 40.0}, {0.012, 3000.0}};
    for (const auto& c : cases) {
        // The second tone follows long enough a silence for the hysteresis to
        // have gone off and the reference to have settled.
        const sig::Signal s =
            sig::Concat({Silence(1000), Tone(24000, c.amp, c.hz), Silence(48000), Tone(24000, c.amp, c.hz)});
        Recorder r;
        r.Feed(s);
        // The second tone begins at 1000 + 24000 + 48000 = 73000. The onset is expected where the
        // tone first exceeds the floor, which can be later than where it begins.
        EXPECT_EQ(r.onsets, (std::vector<uint64_t>{FirstAboveFloor(s, 1000), FirstAboveFloor(s, 73000)}))
            << c.amp << " at " << c.hz << " Hz";
    }
}

TEST(OnsetDetector, SlowRisesReportNothing) {
    constexpr size_t kLen = 96000;
    // Both signals end far above the floor, at about 0.5 and 0.1, so it is the slowness of the
    // rise that keeps them from being reported, not their level.
    const struct {
        const char* name;
        double (*gain)(size_t);
    } cases[] = {
        {"fade in over 2 s from -60 to -6 dB",
         [](size_t i) { return std::pow(10.0, (-60.0 + 54.0 * static_cast<double>(i) / kLen) / 20.0); }},
        {"linear rise from silence by 0.05 a second",
         [](size_t i) { return 0.05 * static_cast<double>(i) / kRate; }},
    };
    for (const auto& c : cases) {
        sig::Signal s = Tone(kLen, 1.0);
        sig::ApplyGain(s, c.gain);
        Recorder r;
        r.Feed(s);
        EXPECT_TRUE(r.onsets.empty()) << c.name;
    }
}

TEST(OnsetDetector, CallSizesDoNotChangeTheOnsets) {
    sig::Signal s = sig::Concat({Silence(500), Tone(3000, 0.3), Silence(20000), Tone(2000, 0.8, 200.0)});
    const sig::Signal music = sig::Music(48000, kRate, 0.7, 5);
    s.insert(s.end(), music.begin(), music.end());
    sig::AddClicks(s, {30000, 60000, 90000}, 0.9f);
    Recorder whole;
    whole.Feed(s, s.size());
    // Keeps the comparisons below from passing on empty lists.
    ASSERT_GE(whole.onsets.size(), 3u);
    // 511 and 513 sit on either side of the default call size of 512, and 1 puts a call boundary
    // at each sample.
    for (const size_t block : {size_t{500}, size_t{1}, size_t{511}, size_t{513}, size_t{4096}}) {
        Recorder inBlocks;
        inBlocks.Feed(s, block);
        EXPECT_EQ(inBlocks.onsets, whole.onsets) << "block " << block;
    }
}

// The note's onset is reported in the first feed. The on level is then raised and lowered while
// the note sounds, and the steps down from 40 to 9 and 4 must not make the running note count as
// new.
TEST(OnsetDetector, ANewOnLevelDuringANoteReportsNoNewOnset) {
    Recorder r;
    r.Feed(sig::Concat({Silence(1000), Tone(200, 0.5)}));
    ASSERT_EQ(r.onsets.size(), 1u);
    for (const float onDb : {4.0f, 40.0f, 9.0f, 4.0f}) {
        OnsetDetectorParams params = kOnsetDetectorDefaults;
        params.onDb = onDb;
        OnsetDetectorSetParams(r.detector.get(), params);
        r.Feed(Tone(4800, 0.5));
    }
    EXPECT_EQ(r.onsets.size(), 1u);
}

TEST(OnsetDetector, TwoChannelsAreHeardAsTheirSum) {
    const sig::Signal first = sig::Concat({Silence(1000), Tone(9600, 0.006)});
    // Each channel peaks at 0.006, under the floor of 0.01. Added in phase they reach 0.012 and
    // give an onset; inverted they cancel, and beside a silent channel the sum stays at 0.006. An
    // average would miss the middle case.
    const struct {
        double secondGain;
        size_t onsets;
    } cases[] = {{-1.0, 0}, {1.0, 1}, {0.0, 0}};
    for (const auto& c : cases) {
        sig::Signal second = first;
        sig::ApplyGain(second, [&](size_t) { return c.secondGain; });
        Recorder r;
        // Creation takes only the rate, so the channel count is set on the detector itself, before
        // the first call.
        r.detector->numChannels = 2;
        const float* channels[] = {first.data(), second.data()};
        OnsetDetectorProcess(r.detector.get(), channels, first.size());
        EXPECT_EQ(r.onsets.size(), c.onsets) << "second channel x " << c.secondGain;
    }
}

TEST(OnsetDetector, PositionsCountOnPast32Bits) {
    const sig::Signal s = sig::Concat({Silence(1000), Tone(4800, 0.5)});
    const uint64_t onsetIndex = FirstAboveFloor(s, 1000);
    // The first two starts put the end of the 1000 silent samples exactly on 2^31 and 2^32, so the
    // onset falls just beyond the point where a signed or unsigned 32-bit count would wrap.
    for (const uint64_t start : {(uint64_t{1} << 31) - 1000, (uint64_t{1} << 32) - 1000, uint64_t{1} << 40}) {
        Recorder r;
        r.detector->position = start;
        r.Feed(s);
        EXPECT_EQ(r.onsets, (std::vector<uint64_t>{start + onsetIndex}));
        EXPECT_EQ(r.detector->position, start + s.size());
    }
}

// The note starts while no callback is set. If the analysis paused without one, the second feed
// would report the note as new, and the position would fall short of 1000 + 200 + 4800 = 6000.
TEST(OnsetDetector, WithoutACallbackTheAnalysisRunsOn) {
    Recorder r;
    OnsetDetectorSetCallback(r.detector.get(), nullptr, nullptr);
    r.Feed(sig::Concat({Silence(1000), Tone(200, 0.5)}));
    OnsetDetectorSetCallback(r.detector.get(), &Recorder::OnOnset, &r);
    r.Feed(Tone(4800, 0.5));
    EXPECT_TRUE(r.onsets.empty()) << "the note was already on";
    EXPECT_EQ(r.detector->position, 6000u);
}

TEST(OnsetDetector, CreationThatRunsOutOfMemoryGivesNull) {
    testmem::ExpectCleanFailures([] { return OnsetDetectorCreate(kRate); }, OnsetDetectorFree);
}

} // namespace
