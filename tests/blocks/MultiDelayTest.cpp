/*
 * Feeds noise, music and sines through a multichannel delay and through single channels of it,
 * then compares the result with the input shifted by index or with a model of the fade. Drive
 * splits a signal into process calls and sets delays between them, so that a change lands on a
 * chosen sample, while ExpectedFade computes the same passage in double precision. Channels carry
 * their history from one call to the next, so each case starts with a freshly created one.
 * Positions count samples from the start of the signal, and `half` is the length of the fall or of
 * the rise alone.
 */
#include "blocks/MultiDelay.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace {

using ChanHandle = MemHandle<MultiDelayChan, MultiDelayChanFree>;
using MultiDelayHandle = MemHandle<MultiDelay, MultiDelayFree>;

// Used only where output is held against ExpectedFade; shifted samples are otherwise compared for
// exact equality.
constexpr double kFadeTolerance = 1e-5; ///< float gain steps summed over a fade

/// A delay asked for just before the call that starts at sample `at`.
struct Request {
    // Requests must be listed in ascending order of `at`, since Drive looks only at the next one
    // and applies it when its position equals `at`. One at or past the end of the input is never
    // applied.
    size_t at;
    int delay;
    bool interp;
};

/// Runs `in` through `ch` in calls whose sizes cycle through `sizes`, cut so
/// that a call starts at every request; in place when `inPlace`.
sig::Signal Drive(MultiDelayChan* ch, const sig::Signal& in, const std::vector<Request>& requests,
                  const std::vector<size_t>& sizes, bool inPlace = false) {
    sig::Signal out(in.size());
    sig::Signal buffer = in;
    size_t nextRequest = 0;
    size_t nextSize = 0;
    for (size_t pos = 0; pos < in.size();) {
        // Several requests may share a sample; they are applied in list order before the call that
        // starts there.
        for (; nextRequest < requests.size() && requests[nextRequest].at == pos; ++nextRequest) {
            MultiDelayChanSetDelay(ch, requests[nextRequest].delay, requests[nextRequest].interp);
        }
        // With no request left the input's length stands in, which is never tighter than the
        // samples remaining.
        const size_t untilRequest =
            nextRequest < requests.size() ? requests[nextRequest].at - pos : in.size();
        // The cut makes a call end exactly on the next request: with size 7 and a request at 1000,
        // 142 calls reach 994 and the next takes 6 samples. A size of 0 gives an empty call that
        // moves on in `sizes` but not in `pos`, so at least one size must be non-zero or the loop
        // would not end.
        const size_t n = std::min({sizes[nextSize++ % sizes.size()], untilRequest, in.size() - pos});
        if (inPlace) {
            // `buffer` began as a copy of `in`, so the samples ahead of `pos` are still untouched
            // input while those behind it are already output.
            MultiDelayChanProcess(ch, buffer.data() + pos, buffer.data() + pos, n);
        } else {
            MultiDelayChanProcess(ch, in.data() + pos, out.data() + pos, n);
        }
        pos += n;
    }
    return inPlace ? buffer : out;
}

// The one size covers the whole signal, so calls are cut only at requests: one call for each
// stretch between them.
sig::Signal Drive(MultiDelayChan* ch, const sig::Signal& in, const std::vector<Request>& requests) {
    return Drive(ch, in, requests, {in.size()});
}

/// What a channel that has delayed `x` by `from` samples since sample 0 should
/// give when a fade of `half` samples each way to `to` begins at `start`.
sig::Signal ExpectedFade(const sig::Signal& x, size_t start, size_t from, size_t to, size_t half) {
    // The fall covers [start, middle) and the rise [middle, end), so the two delays are never
    // heard together. Starting at 1500 with half 256, the fall ends at 1756 and the rise at 2012.
    const size_t middle = start + half;
    const size_t end = middle + half;
    // Before sample d nothing has come out of the delay yet, so the model gives silence there
    // instead of reading before the start of `x`.
    const auto delayed = [&](size_t i, size_t d) { return i >= d ? static_cast<double>(x[i - d]) : 0.0; };
    // Leaving delay 0, the ring starts empty at the middle and the input is faded in as it enters.
    const auto enteredAfterPassThrough = [&](size_t j) {
        // The gain belongs to the moment a sample enters, not to the moment it is heard, so the
        // rise appears at the output `to` samples later.
        const double gain = j < middle ? 0.0 : j < end ? static_cast<double>(j - middle) / half : 1.0;
        return x[j] * gain;
    };
    sig::Signal out(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        double y = 0.0;
        if (i < start) {
            y = delayed(i, from);
        } else if (i < middle) {
            // The gain is still 1 at `start` and 1 / half on the last sample of the fall; zero is
            // reached at `middle`, the first sample of the rise.
            y = delayed(i, from) * (1.0 - static_cast<double>(i - start) / half);
        } else if (from == 0) {
            // From 0 to 100 with start 1500 and half 256, the output stays silent until sample
            // 1856, rises from there and has full gain from 2112 on, which is 100 samples later
            // than a rise between two non-zero delays.
            y = i >= to ? enteredAfterPassThrough(i - to) : 0.0;
        } else if (i < end) {
            y = delayed(i, to) * static_cast<double>(i - middle) / half;
        } else {
            y = delayed(i, to);
        }
        out[i] = static_cast<float>(y);
    }
    return out;
}

// Requests outside 0 to 463 are clamped to the nearer end. Asking for 464 shows that the limit is
// the maximum given at creation and not the ring, which has room for more.
TEST(MultiDelay, EveryChannelArrivesExactlyAtTheDelayAskedForWithinItsRange) {
    const struct {
        int asked;
        size_t heard;
    } cases[] = {{0, 0}, {1, 1}, {37, 37}, {463, 463}, {464, 463}, {INT_MAX, 463}, {-5, 0}};
    const std::array<sig::Signal, 2> in = {sig::Noise(3000, -10.0, 11), sig::Music(3000, 48000.0, 0.9, 12)};
    for (const auto& c : cases) {
        MultiDelayHandle md(MultiDelayCreate(2, 463));
        ASSERT_TRUE(md);
        // 512 is the smallest power of two above the maximum delay of 463.
        EXPECT_EQ(md->channels[0]->size, 512);
        MultiDelaySetDelay(md.get(), c.asked, false);
        std::array<sig::Signal, 2> out = {sig::Signal(3000), sig::Signal(3000)};
        const float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        // One call carries 3000 samples, several times the ring's 512, so the ring must wrap
        // within the call.
        MultiDelayProcess(md.get(), inputs, outputs, 3000);
        for (size_t c2 = 0; c2 < 2; ++c2) {
            EXPECT_TRUE(sig::IsExactlyDelayed(in[c2], out[c2], c.heard)) << c.asked << ", channel " << c2;
        }
    }
}

TEST(MultiDelay, AFadeFallsAtTheOldDelayAndRisesAtTheNew) {
    const struct {
        int from;
        int to;
        uint64_t half;
    } cases[] = {{0, 100, 256}, {100, 200, 256}, {200, 100, 256}, {100, 0, 256}, {0, 1000, 256},
                 {0, 300, 64},  {300, 7, 64},    {1000, 1, 1},    {0, 1, 1}};
    const sig::Signal in = sig::Noise(4000, -10.0, 21);
    // Later than the longest old delay, 1000, so the old delay already carries signal when the
    // fade begins.
    constexpr size_t kStart = 1500;
    for (const auto& c : cases) {
        ChanHandle ch(MultiDelayChanCreate(1000));
        MultiDelayChanSetFadeLen(ch.get(), c.half);
        const sig::Signal out = Drive(ch.get(), in, {{0, c.from, false}, {kStart, c.to, true}});
        const sig::Signal expected = ExpectedFade(in, kStart, static_cast<size_t>(c.from),
                                                  static_cast<size_t>(c.to), static_cast<size_t>(c.half));
        EXPECT_LE(sig::MaxAbsDiff(out.data(), expected.data(), in.size()), kFadeTolerance)
            << c.from << " to " << c.to << ", half " << c.half;
        // The fade takes 2 * half samples; leaving delay 0, input scaled on its way into the ring
        // is heard for another `to` samples. One more half is margin. For 0 to 100 with half 256
        // this gives 1500 + 512 + 100 + 256 = 2368, where the last scaled sample was heard at
        // 2111.
        const size_t settled = kStart + 2 * c.half + static_cast<size_t>(c.to) + c.half;
        // No tolerance here: a gain that ended slightly off 1 would pass the comparison above but
        // fail this one.
        EXPECT_TRUE(std::equal(out.begin() + static_cast<ptrdiff_t>(settled), out.end(),
                               in.begin() + static_cast<ptrdiff_t>(settled - static_cast<size_t>(c.to))))
            << "exact once settled, " << c.from << " to " << c.to;
    }
}

TEST(MultiDelay, AFadeBetweenDelaysNeverJumpsWhereAJumpDoes) {
    // A low sine moves at most amp * 2 pi f / rate per sample; the fade adds at
    // most amp / half. Any jump between delays on a sine shows far above that.
    constexpr double kRate = 48000.0;
    constexpr double kHz = 50.0;
    constexpr double kAmp = 0.5;
    constexpr uint64_t kHalf = 480;
    // The sine contributes about 0.00327 per sample and the gain about 0.00104, so roughly 0.0043
    // is allowed; the last term leaves room for float rounding.
    const double allowed = kAmp * 2.0 * 3.14159266 * kHz / kRate + kAmp / kHalf + 1e-6;
    const sig::Signal in = sig::Sine(20000, kHz, kRate, kAmp);
    const struct {
        int from;
        int to;
    } cases[] = {{100, 200}, {463, 1}, {1, 463}, {300, 0}, {0, 300}};
    for (const auto& c : cases) {
        for (const bool interp : {true, false}) {
            ChanHandle ch(MultiDelayChanCreate(463));
            MultiDelayChanSetFadeLen(ch.get(), kHalf);
            // Start from silence, let the sine settle at the old delay, then change.
            const sig::Signal out =
                Drive(ch.get(), in, {{0, c.from, false}, {5000, c.to, interp}}, {1, 64, 333, 0, 1000});
            // Looks from sample 4000, past the start-up at the old delay but well before the
            // change at 5000.
            const double step = sig::MaxStep(out.data() + 4000, out.size() - 4000);
            if (interp) {
                EXPECT_LE(step, allowed) << c.from << " to " << c.to;
            } else {
                // The counterpart proves that the bound can tell the two apart: were it too loose
                // to notice a jump, this would fail.
                EXPECT_GT(step, 5.0 * allowed) << "a jump " << c.from << " to " << c.to;
            }
        }
    }
}

// Splitting must not change a single bit, so results are compared with ==. The sizes around 256
// and 512 put call edges just before, on and after the middle and the end of the default fade, and
// 512 is also the ring's size for a maximum of 463.
TEST(MultiDelay, OneCallEqualsManyCallsOfAnySizeAcrossAFade) {
    const sig::Signal in = sig::Music(6000, 48000.0, 0.9, 31);
    const std::vector<std::vector<size_t>> patterns = {
        {1}, {2}, {7}, {255}, {256}, {257}, {511}, {512}, {3, 0, 500, 1, 64}, {1000, 13}};
    const struct {
        int from;
        int to;
    } cases[] = {{0, 100}, {100, 200}, {200, 0}};
    for (const auto& c : cases) {
        const std::vector<Request> requests = {{0, c.from, false}, {1000, c.to, true}};
        ChanHandle reference(MultiDelayChanCreate(463));
        // Even the reference is cut at the request, giving one call of 1000 samples and one of
        // 5000.
        const sig::Signal whole = Drive(reference.get(), in, requests);
        for (const auto& sizes : patterns) {
            for (const bool inPlace : {false, true}) {
                ChanHandle ch(MultiDelayChanCreate(463));
                EXPECT_EQ(Drive(ch.get(), in, requests, sizes, inPlace), whole)
                    << c.from << " to " << c.to << ", first size " << sizes[0]
                    << (inPlace ? ", in place" : "");
            }
        }
    }
}

TEST(MultiDelay, EachChannelIsADelayOfItsOwnInPlaceOrNot) {
    constexpr size_t kLen = 3000;
    const std::array<sig::Signal, 3> in = {sig::Noise(kLen, -10.0, 41), sig::Music(kLen, 44100.0, 0.9, 42),
                                           sig::Noise(kLen, -30.0, 43)};
    // With half 100 the fade that begins at 700 ends at 900, so the last request arrives on the
    // first sample after it. Positions must be multiples of 100, because the loop below moves in
    // blocks of 100 and looks for an exact match.
    const std::vector<Request> requests = {{0, 50, false}, {700, 300, true}, {900, 20, true}};
    std::array<sig::Signal, 3> expected;
    for (size_t c = 0; c < 3; ++c) {
        ChanHandle ch(MultiDelayChanCreate(400));
        MultiDelayChanSetFadeLen(ch.get(), 100);
        expected[c] = Drive(ch.get(), in[c], requests);
    }
    for (const bool inPlace : {false, true}) {
        MultiDelayHandle md(MultiDelayCreate(3, 400));
        MultiDelaySetFadeLen(md.get(), 100);
        std::array<sig::Signal, 3> out = inPlace ? in : std::array<sig::Signal, 3>{};
        const float* inputs[3];
        float* outputs[3];
        for (size_t c = 0; c < 3; ++c) {
            // Must come before the pointers are taken. Separate outputs start empty and get their
            // storage here; for in-place runs the size is already right and nothing changes.
            out[c].resize(kLen);
            outputs[c] = out[c].data();
            inputs[c] = inPlace ? out[c].data() : in[c].data();
        }
        size_t nextRequest = 0;
        for (size_t pos = 0; pos < kLen; pos += 100) {
            if (nextRequest < requests.size() && requests[nextRequest].at == pos) {
                MultiDelaySetDelay(md.get(), requests[nextRequest].delay, requests[nextRequest].interp);
                ++nextRequest;
            }
            const float* inAt[3] = {inputs[0] + pos, inputs[1] + pos, inputs[2] + pos};
            float* outAt[3] = {outputs[0] + pos, outputs[1] + pos, outputs[2] + pos};
            MultiDelayProcess(md.get(), inAt, outAt, 100);
        }
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(out[c], expected[c]) << "channel " << c << (inPlace ? ", in place" : "");
        }
    }
}

TEST(MultiDelay, ARequestDuringAFadeWaitsForTheFadeToEnd) {
    // A fade from 100 to 200 samples runs from sample 1000 to 1512; the second
    // request comes during it. In calls of one sample, each of which could take
    // the request, nothing may change before the fade has ended.
    const sig::Signal in = sig::Noise(3000, -10.0, 51);
    ChanHandle alone(MultiDelayChanCreate(463));
    const sig::Signal fadeAlone = Drive(alone.get(), in, {{0, 100, false}, {1000, 200, true}});
    // The late request comes one sample into the fade, around its middle at 1256, and on its last
    // sample, 1511.
    for (const size_t lateAt : {1001, 1255, 1256, 1257, 1511}) {
        ChanHandle ch(MultiDelayChanCreate(463));
        const sig::Signal out =
            Drive(ch.get(), in, {{0, 100, false}, {1000, 200, true}, {lateAt, 50, false}}, {1});
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1512, fadeAlone.begin())) << lateAt;
        // The waiting request is taken by the call at 1512, the first after the fade, and as a
        // jump: that sample is already input 1462.
        EXPECT_TRUE(std::equal(out.begin() + 1512, out.end(), in.begin() + 1512 - 50)) << lateAt;
    }
}

// A fade length of 0 must act like a request without a fade, so both forms appear for the same
// pairs of delays.
TEST(MultiDelay, AJumpHoldsFromTheNextCallAndNeverReplaysOldAudio) {
    // The channel delays by 100 from the start, moves to `from`, then to `to`
    // without a fade. Leaving pass-through, the ring must not give back what
    // it held from before: the samples it never recorded come out silent.
    const struct {
        int from;
        int to;
        bool interp;
        uint64_t half;
    } cases[] = {{100, 200, false, 256}, {100, 200, true, 0}, {200, 100, false, 256},
                 {0, 300, false, 256},   {0, 300, true, 0},   {300, 0, false, 256}};
    const sig::Signal in = sig::Noise(4000, -10.0, 61);
    constexpr size_t kMoved = 1000;
    constexpr size_t kJump = 2000;
    for (const auto& c : cases) {
        ChanHandle ch(MultiDelayChanCreate(463));
        MultiDelayChanSetFadeLen(ch.get(), c.half);
        const sig::Signal out =
            Drive(ch.get(), in, {{0, 100, false}, {kMoved, c.from, false}, {kJump, c.to, c.interp}}, {1, 77});
        // After pass-through, recording starts only at the jump. From 0 to 300 at 2000, outputs
        // 2000 to 2299 would need inputs from before 2000 and must be silent; output 2300 is input
        // 2000.
        const size_t recordedSince = c.from == 0 ? kJump : 0;
        for (size_t i = kJump; i < in.size(); ++i) {
            const size_t source = i - static_cast<size_t>(c.to);
            const float expected = source >= recordedSince ? in[source] : 0.0f;
            ASSERT_EQ(out[i], expected) << c.from << " to " << c.to << " at " << i;
        }
    }
}

// The length of 64 arrives 100 samples into the fall. The model keeps 256 each way, so neither the
// rest of the fall nor the rise may take up the new length.
TEST(MultiDelay, AFadeKeepsItsLengthWhenTheLengthChangesDuringIt) {
    const sig::Signal in = sig::Noise(3000, -10.0, 71);
    ChanHandle ch(MultiDelayChanCreate(463));
    MultiDelayChanSetDelay(ch.get(), 100, false);
    sig::Signal out(in.size());
    MultiDelayChanProcess(ch.get(), in.data(), out.data(), 1000);
    MultiDelayChanSetDelay(ch.get(), 200, true);
    MultiDelayChanProcess(ch.get(), in.data() + 1000, out.data() + 1000, 100);
    MultiDelayChanSetFadeLen(ch.get(), 64);
    MultiDelayChanProcess(ch.get(), in.data() + 1100, out.data() + 1100, 2000 - 100);
    const sig::Signal expected = ExpectedFade(in, 1000, 100, 200, 256);
    EXPECT_LE(sig::MaxAbsDiff(out.data(), expected.data(), in.size()), kFadeTolerance);
}

TEST(MultiDelay, ClearSilencesThePastAndKeepsTheDelay) {
    const sig::Signal in = sig::Noise(2000, -10.0, 81);
    ChanHandle ch(MultiDelayChanCreate(463));
    MultiDelayChanSetDelay(ch.get(), 100, false);
    sig::Signal out(in.size());
    MultiDelayChanProcess(ch.get(), in.data(), out.data(), 1000);
    MultiDelayChanClear(ch.get());
    MultiDelayChanProcess(ch.get(), in.data() + 1000, out.data() + 1000, 1000);
    for (size_t i = 1000; i < in.size(); ++i) {
        // The delay is not set again after clearing, so its 100 samples must have survived:
        // outputs 1000 to 1099 are silent, and 1100 gives input 1000, the first sample fed after
        // the clear.
        ASSERT_EQ(out[i], i < 1100 ? 0.0f : in[i - 100]) << i;
    }
}

TEST(MultiDelay, CreationGivesNullWhenMemoryOrIndicesRunOut) {
    // As a maximum at creation INT_MAX is refused with null, whereas as a requested delay it is
    // merely clamped.
    EXPECT_EQ(MultiDelayCreate(2, INT_MAX), nullptr);
    EXPECT_EQ(MultiDelayChanCreate(INT_MAX), nullptr);
    testmem::ExpectCleanFailures([] { return MultiDelayCreate(3, 463); }, MultiDelayFree);
    testmem::ExpectCleanFailures([] { return MultiDelayChanCreate(463); }, MultiDelayChanFree);
    // Zero channels is a valid object, not a failure. With no channel to visit, processing accepts
    // null pointer arrays, and both free functions accept null as well.
    MultiDelayHandle none(MultiDelayCreate(0, 463));
    ASSERT_TRUE(none);
    MultiDelayProcess(none.get(), nullptr, nullptr, 64);
    MultiDelayFree(nullptr);
    MultiDelayChanFree(nullptr);
}

} // namespace
