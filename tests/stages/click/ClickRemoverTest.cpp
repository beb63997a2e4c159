#include "stages/click/ClickRemover.h"

#include "blocks/EventFifo.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using ClickRemoverHandle = MemHandle<ClickRemover, ClickRemoverFree>;
using EventFifoHandle = MemHandle<EventFifo, EventFifoFree>;

constexpr int kEventCapacity = 4096;
constexpr size_t kSecond48k = 48000; ///< samples

/// A click remover with an event set of its own, run block by block.
struct Remover {
    explicit Remover(float rate, int numChannels = 1)
        : remover(ClickRemoverCreate(rate, numChannels)),
          events(EventFifoCreate(rate, numChannels, kEventCapacity)) {
        ClickRemoverSetEventFifo(remover.get(), events.get());
    }

    ClickChan& chan(int ch = 0) { return *remover->chans[ch]; }
    size_t latency() const { return static_cast<size_t>(ClickRemoverGetLatency(remover.get())); }

    /// Runs one channel in calls of `block` samples.
    void Run(const sig::Signal& in, sig::Signal& out, sig::Signal& removed, size_t block = 256) {
        out.assign(in.size(), 0.0f);
        removed.assign(in.size(), 0.0f);
        for (size_t pos = 0; pos < in.size(); pos += block) {
            const size_t n = std::min(block, in.size() - pos);
            const float* inPtr = in.data() + pos;
            float* outPtr = out.data() + pos;
            float* removedPtr = removed.data() + pos;
            ClickRemoverProcess(remover.get(), &inPtr, &outPtr, &removedPtr, n);
        }
    }

    std::vector<ClickEvent> TakeEvents(int channel = 0) {
        std::vector<ClickEvent> taken;
        ClickEvent chunk[256];
        for (int count = 256; count > 0;) {
            count = 256;
            EventFifoPop(events.get(), channel, chunk, &count);
            taken.insert(taken.end(), chunk, chunk + count);
        }
        return taken;
    }

    ClickRemoverHandle remover;
    EventFifoHandle events;
};

bool AllZero(const sig::Signal& s) {
    return std::all_of(s.begin(), s.end(), [](float x) { return x == 0.0f; });
}

/// The output sample at which the repair of a click at input `pos` starts.
size_t RepairStart(const ClickChan& c, size_t pos) {
    return pos + static_cast<size_t>(c.len.maxWidth) + 2;
}

TEST(ClickRemover, LengthsFollowTheRateAndTheLatencyIgnoresClickTime) {
    const struct {
        float rate;
        int window, peakLen, maxWidth, latency, tapA, tapB, width, endTap, span, ringSize;
    } rows[] = {
        {8000, 4, 8, 80, 84, 64, 68, 16, 64, 20, 128},
        {11025, 5, 11, 110, 115, 88, 93, 22, 88, 27, 128},
        {16000, 8, 16, 160, 168, 128, 136, 32, 128, 40, 256},
        {22050, 11, 22, 220, 231, 176, 187, 44, 176, 55, 256},
        {32000, 16, 32, 320, 336, 256, 272, 64, 256, 80, 512},
        {44100, 22, 44, 441, 463, 353, 375, 88, 353, 110, 512},
        {48000, 24, 48, 480, 504, 384, 408, 96, 384, 120, 512},
        {88200, 44, 88, 882, 926, 706, 750, 176, 706, 220, 1024},
        {96000, 48, 96, 960, 1008, 768, 816, 192, 768, 240, 1024},
        {176400, 88, 176, 1764, 1852, 1412, 1500, 352, 1412, 440, 2048},
        {192000, 96, 192, 1920, 2016, 1536, 1632, 384, 1536, 480, 2048},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rate);
        Remover r(row.rate);
        const ClickLengths& len = r.chan().len;
        EXPECT_EQ(len.window, row.window);
        EXPECT_EQ(len.peakLen, row.peakLen);
        EXPECT_EQ(len.confirmLen, row.peakLen);
        EXPECT_EQ(len.maxWidth, row.maxWidth);
        EXPECT_EQ(len.tapA, row.tapA);
        EXPECT_EQ(len.tapB, row.tapB);
        EXPECT_EQ(len.width, row.width);
        EXPECT_EQ(len.endTap, row.endTap);
        EXPECT_EQ(len.span, row.span);
        EXPECT_EQ(r.chan().ring.size(), static_cast<size_t>(row.ringSize));
        EXPECT_EQ(ClickRemoverGetLatency(r.remover.get()), row.latency);

        for (const float ms : {0.5f, 10.0f, 2.0f}) {
            ClickRemoverSetTime(r.remover.get(), ms);
            EXPECT_EQ(ClickRemoverGetLatency(r.remover.get()), row.latency);
        }
        EXPECT_EQ(ClickChanSetTime(&r.chan(), 10.0f), row.latency);
        EXPECT_EQ(len.endTap, 0);
    }
}

TEST(ClickRemover, RefusesRatesTooLowForTheWindowAndMoreThanTwoChannels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float rate;
        int numChannels;
        bool made;
        int latency;
    } cases[] = {
        {4000, 1, true, 42}, {3999, 1, false, 0},  {0, 1, false, 0},    {-48000, 2, false, 0},
        {nan, 1, false, 0},  {48000, 3, false, 0}, {48000, 0, true, 0}, {3000, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.numChannels << " channels");
        ClickRemoverHandle r(ClickRemoverCreate(c.rate, c.numChannels));
        ASSERT_EQ(r != nullptr, c.made);
        if (r) {
            EXPECT_EQ(ClickRemoverGetLatency(r.get()), c.latency);
        }
    }
}

int gAllocationsLeft = 0;
void* FailAfterSome(size_t size) {
    return gAllocationsLeft-- > 0 ? std::malloc(size) : nullptr;
}

TEST(ClickRemover, AFailedAllocationGivesNullAndLeaksNothing) {
    // Fails each allocation of a stereo remover in turn (the container, then
    // each channel with its ring and history); the sanitizer build reports
    // anything left behind.
    const int allocations = 7;
    for (int allowed = 0; allowed < allocations; ++allowed) {
        gAllocationsLeft = allowed;
        MemSetHooks({FailAfterSome, nullptr, nullptr});
        ClickRemover* r = ClickRemoverCreate(48000.0f, 2);
        MemSetHooks({});
        EXPECT_EQ(r, nullptr) << allowed;
        ClickRemoverFree(r);
    }
    gAllocationsLeft = allocations;
    MemSetHooks({FailAfterSome, nullptr, nullptr});
    ClickRemoverHandle r(ClickRemoverCreate(48000.0f, 2));
    MemSetHooks({});
    EXPECT_NE(r, nullptr);
}

TEST(ClickRemover, CleanInputArrivesExactlyDelayedAndUntouched) {
    const size_t n = 48000;
    const struct {
        const char* name;
        sig::Signal in;
    } signals[] = {
        {"silence", sig::Signal(n, 0.0f)},
        {"quiet noise", sig::Noise(n, -60.0, 1)},
        {"loud noise", sig::Noise(n, -10.0, 2)},
        {"sine", sig::Sine(n, 440.0, 48000.0, 0.5)},
    };
    for (const auto& s : signals) {
        SCOPED_TRACE(s.name);
        Remover r(48000.0f);
        ClickRemoverSetThresh(r.remover.get(), 10.0f);
        sig::Signal out;
        sig::Signal removed;
        r.Run(s.in, out, removed);
        EXPECT_TRUE(sig::IsExactlyDelayed(s.in, out, r.latency()));
        EXPECT_TRUE(AllZero(removed));
        EXPECT_TRUE(r.TakeEvents().empty());
    }
}

TEST(ClickRemover, AnImpulseInQuietNoiseIsBridgedByAStraightLine) {
    for (const float rate : {8000.0f, 44100.0f, 48000.0f, 192000.0f}) {
        SCOPED_TRACE(rate);
        const size_t n = static_cast<size_t>(rate);
        const size_t pos = n / 3;
        const float amp = 0.8f;
        sig::Signal in = sig::Noise(n, -60.0, 4);
        sig::AddClicks(in, {pos}, amp);

        Remover r(rate);
        sig::Signal out;
        sig::Signal removed;
        r.Run(in, out, removed);

        const ClickChan& c = r.chan();
        const size_t latency = r.latency();
        const size_t start = RepairStart(c, pos);
        const size_t span = static_cast<size_t>(c.len.span);
        ASSERT_GE(pos + latency, start);
        ASSERT_LT(pos + latency, start + span);

        const std::vector<ClickEvent> events = r.TakeEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, kEventClick);
        const double peakVariance = static_cast<double>(amp) * amp / c.len.window; // one sample of amp in W
        EXPECT_NEAR(events[0].value, 10.0 * std::log10(peakVariance), 0.1);

        const float first = in[start - latency];
        const float next = in[start + span - latency];
        for (size_t i = latency; i < n; ++i) {
            const float delayed = in[i - latency];
            if (i < start || i >= start + span) {
                ASSERT_EQ(out[i], delayed) << i;
            } else {
                const double k = static_cast<double>(i - start);
                ASSERT_NEAR(out[i], first + (next - first) * k / static_cast<double>(span), 1e-6) << i;
            }
            ASSERT_EQ(removed[i], out[i] - delayed) << i;
        }
        EXPECT_EQ(out[start], first);
    }
}

TEST(ClickRemover, RepairsWithoutAnEventSetOrWithoutItsChannel) {
    sig::Signal in = sig::Noise(24000, -60.0, 5);
    sig::AddClicks(in, {5000, 15000}, 0.5f);
    Remover reporting(48000.0f);
    sig::Signal reported;
    sig::Signal removed;
    reporting.Run(in, reported, removed);
    ASSERT_EQ(reporting.TakeEvents().size(), 2u);

    ClickRemoverHandle silent(ClickRemoverCreate(48000.0f, 1));
    const sig::Signal out = sig::RunInBlocks(in, 256, [&](const float* x, float* y, size_t len) {
        ClickRemoverProcess(silent.get(), &x, &y, nullptr, len);
    });
    EXPECT_EQ(out, reported);

    // A stereo remover on a mono event set: the right channel has nowhere to report.
    ClickRemoverHandle stereo(ClickRemoverCreate(48000.0f, 2));
    ClickRemoverSetEventFifo(stereo.get(), reporting.events.get());
    sig::Signal left(in.size());
    sig::Signal right(in.size());
    const float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    ClickRemoverProcess(stereo.get(), inputs, outputs, nullptr, in.size());
    EXPECT_EQ(left, reported);
    EXPECT_EQ(right, reported);
    EXPECT_EQ(reporting.TakeEvents().size(), 2u);
}

TEST(ClickRemover, ClickTimeOutsideItsRangeStaysWithinTheRing) {
    const struct {
        float ms;
        int width;
    } cases[] = {{-1.0f, 0}, {50.0f, 480}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        Remover r(48000.0f);
        ClickRemoverSetTime(r.remover.get(), c.ms);
        EXPECT_EQ(r.chan().len.width, c.width);
        EXPECT_GE(r.chan().len.endTap, 0);
    }
}

TEST(ClickRemover, AStepInLoudnessIsNoClick) {
    const struct { double quietDb, loudDb; } steps[] = {{-60.0, -20.0}, {-40.0, -6.0}, {-90.0, -30.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.loudDb - step.quietDb);
        sig::Signal in = sig::Noise(24000, step.quietDb, 6);
        const sig::Signal loud = sig::Noise(24000, step.loudDb, 7);
        in.insert(in.end(), loud.begin(), loud.end());
        Remover r(48000.0f);
        ClickRemoverSetThresh(r.remover.get(), 10.0f);
        sig::Signal out;
        sig::Signal removed;
        r.Run(in, out, removed);
        EXPECT_TRUE(r.TakeEvents().empty());
        EXPECT_TRUE(sig::IsExactlyDelayed(in, out, r.latency()));
    }
}

TEST(ClickRemover, AClickFoundDuringARepairBendsTheRunningLine) {
    Remover r(48000.0f);
    const ClickChan& c = r.chan();
    const size_t span = static_cast<size_t>(c.len.span);
    const size_t first = 10000;
    // Late enough for the detector to be idle again, early enough to land in
    // the first repair; ten times larger, to stand out of the first's envelope.
    const size_t second = first + static_cast<size_t>(2 * c.len.peakLen + 2) + 8;
    ASSERT_LT(RepairStart(c, second), RepairStart(c, first) + span);
    sig::Signal in = sig::Noise(24000, -70.0, 8);
    sig::AddClicks(in, {first}, 0.05f);
    sig::AddClicks(in, {second}, 0.5f);

    sig::Signal out;
    sig::Signal removed;
    r.Run(in, out, removed);
    ASSERT_EQ(r.TakeEvents().size(), 2u);

    const size_t latency = r.latency();
    const size_t start1 = RepairStart(c, first);
    const size_t start2 = RepairStart(c, second);
    const double slope1 = (in[start1 + span - latency] - in[start1 - latency]) / static_cast<double>(span);
    const double bent = in[start1 - latency] + slope1 * static_cast<double>(start2 - start1);
    EXPECT_NEAR(out[start2], bent, 1e-6);
    EXPECT_NE(out[start2], in[start2 - latency]);

    const float next = in[start2 + span - latency];
    for (size_t k = 0; k < span; ++k) {
        ASSERT_NEAR(out[start2 + k], out[start2] + (next - out[start2]) * static_cast<double>(k) / span, 1e-6)
            << k;
    }
    EXPECT_EQ(out[start2 + span], next);
}

TEST(ClickRemover, TheThresholdSetsHowLargeAJumpIsAClick) {
    // Clicks 30 times the noise level: some 15 dB over its variance.
    sig::Signal in = sig::Noise(48000, -60.0, 9);
    const std::vector<size_t> clicks = {6000, 18000, 30000, 42000};
    sig::AddClicks(in, clicks, 0.03f);
    const struct {
        float dB;
        size_t found;
    } cases[] = {{4.0f, clicks.size()}, {10.0f, clicks.size()}, {20.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        Remover r(48000.0f);
        ClickRemoverSetThresh(r.remover.get(), c.dB);
        sig::Signal out;
        sig::Signal removed;
        r.Run(in, out, removed);
        EXPECT_EQ(r.TakeEvents().size(), c.found);
    }
}

TEST(ClickRemover, BlockSizeAndProcessingInPlaceDoNotChangeTheOutput) {
    const size_t n = 30000;
    sig::Signal left = sig::Music(n, 44100.0, 0.02, 10);
    sig::Signal right = sig::Noise(n, -40.0, 11);
    sig::AddClicks(left, {3000, 9000, 9015, 20000}, 0.7f);
    sig::AddClicks(right, {4000, 25000}, -0.4f);
    const sig::Signal inputs[2] = {left, right};

    struct Output {
        sig::Signal out[2], removed[2];
        size_t events[2];
    };
    const auto run = [&](size_t block, bool inPlace) {
        Remover r(44100.0f, 2);
        Output o;
        for (int ch = 0; ch < 2; ++ch) {
            o.out[ch] = inputs[ch];
            o.removed[ch].assign(n, 0.0f);
        }
        const sig::Signal* source = inPlace ? o.out : inputs;
        for (size_t pos = 0; pos < n; pos += block) {
            const size_t len = std::min(block, n - pos);
            const float* in[2] = {source[0].data() + pos, source[1].data() + pos};
            float* out[2] = {o.out[0].data() + pos, o.out[1].data() + pos};
            float* removed[2] = {o.removed[0].data() + pos, o.removed[1].data() + pos};
            ClickRemoverProcess(r.remover.get(), in, out, removed, len);
        }
        for (int ch = 0; ch < 2; ++ch) {
            o.events[ch] = r.TakeEvents(ch).size();
        }
        return o;
    };

    const Output whole = run(n, false);
    EXPECT_EQ(whole.events[0], 3u); // the two clicks 15 samples apart make one repair
    EXPECT_EQ(whole.events[1], 2u);
    for (const size_t block : {size_t{1}, size_t{7}, size_t{256}, size_t{4096}, n}) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message() << "block " << block << (inPlace ? ", in place" : ""));
            const Output o = run(block, inPlace);
            for (int ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(o.out[ch], whole.out[ch]);
                EXPECT_EQ(o.removed[ch], whole.removed[ch]);
                EXPECT_EQ(o.events[ch], whole.events[ch]);
            }
        }
    }
}

TEST(ClickRemover, AfterAResetItSoundsAsIfNew) {
    sig::Signal before = sig::Noise(20000, -30.0, 12);
    sig::AddClicks(before, {19450, 19900}, 0.9f); // one being repaired, one not yet seen
    sig::Signal after = sig::Noise(20000, -50.0, 13);
    sig::AddClicks(after, {7000}, 0.3f);

    Remover used(48000.0f);
    sig::Signal out;
    sig::Signal removed;
    used.Run(before, out, removed);
    ASSERT_GT(used.chan().line.samplesLeft, 0);
    ClickRemoverReset(used.remover.get());
    used.TakeEvents();
    used.Run(after, out, removed);

    Remover fresh(48000.0f);
    sig::Signal freshOut;
    sig::Signal freshRemoved;
    fresh.Run(after, freshOut, freshRemoved);
    EXPECT_EQ(out, freshOut);
    EXPECT_EQ(removed, freshRemoved);
    EXPECT_EQ(used.TakeEvents().size(), 1u);
}

TEST(ClickRemover, SilenceAfterLoudNoiseMeasuresExactlyZero) {
    // Running sums alone would keep a residue of rounding from the noise for ever.
    Remover r(48000.0f);
    const ClickChan& c = r.chan();
    sig::Signal in = sig::Noise(10 * kSecond48k, -3.0, 18);
    in.resize(in.size() + c.ring.size() + static_cast<size_t>(c.len.tapB), 0.0f);
    sig::Signal out;
    sig::Signal removed;
    r.Run(in, out, removed);
    EXPECT_EQ(c.sums.sum, 0.0);
    EXPECT_EQ(c.sums.sumSq, 0.0);
}

TEST(ClickRemover, LoudMusicLongAgoNeitherFakesNorHidesClicksInQuietNoise) {
    // Five minutes of loud music, then twenty seconds of quiet noise: clean on
    // the left, with small clicks on the right. What the detector sees in the
    // noise must not depend on what was played before it. (Float running sums
    // keep an error from this music: below zero on the left, where it fakes
    // clicks, and above on the right, where it hides them.)
    const float rate = 48000.0f;
    const size_t block = 256;
    Remover r(rate, 2);
    ClickRemoverSetThresh(r.remover.get(), 10.0f);

    const sig::Signal music[2] = {sig::Music(10 * kSecond48k, rate, 0.9, 15),
                                  sig::Music(10 * kSecond48k, rate, 0.9, 14)};
    sig::Signal out[2] = {sig::Signal(block), sig::Signal(block)};
    const auto play = [&](const sig::Signal* x, size_t from, size_t n) {
        for (size_t pos = from; pos < from + n; pos += block) {
            const float* in[2] = {x[0].data() + pos, x[1].data() + pos};
            float* y[2] = {out[0].data(), out[1].data()};
            ClickRemoverProcess(r.remover.get(), in, y, nullptr, std::min(block, from + n - pos));
        }
    };
    for (int pass = 0; pass < 30; ++pass) {
        play(music, 0, music[0].size());
        r.TakeEvents(0);
        r.TakeEvents(1);
    }

    const size_t n = 20 * kSecond48k;
    const size_t settle = kSecond48k; // the envelope of the music takes a while to fall
    sig::Signal noise[2] = {sig::Noise(n, -50.0, 16), sig::Noise(n, -70.0, 17)};
    std::vector<size_t> clicks;
    for (size_t k = 0; k < 90; ++k) {
        clicks.push_back(settle + 1000 + k * 10000);
    }
    sig::AddClicks(noise[1], clicks, 0.01f);
    play(noise, 0, settle);
    r.TakeEvents(0);
    r.TakeEvents(1);
    play(noise, settle, n - settle);

    EXPECT_EQ(r.TakeEvents(0).size(), 0u);
    EXPECT_EQ(r.TakeEvents(1).size(), clicks.size());
}

} // namespace
