/*
 * Plays seeded audio through an EqObj while requests change its filter, and compares sound and
 * fields with steady biquad runs of the same designs. Player holds a mono object and one position
 * shared by input and output, so a request made between two Play calls falls on a known sample.
 * Steady rebuilds what a fixed filter would put out from a given sample on, and ExpectSettledOn
 * checks that a change has ended on the exact target coefficients. A starting filter is set
 * without interpolation first, because a request made while a change runs has to wait. Lengths are
 * counted in kChange samples, which makes the last sample of a change testable on its own.
 */
#include "blocks/EqObj.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr size_t kChange = 480; ///< samples a change lasts, 10 ms

using EqHandle = MemHandle<EqObj, EqObjFree>;

// Rate and last field are the same in each design made here, so two designs can differ only in
// frequency, q and gain, and a case can vary one of them alone.
EqDesign At(float freq, float q = 1.0f, float gainDb = 0.0f) {
    return {kRate, freq, q, gainDb, 1.0f};
}

/// A mono `EqObj` playing through a seeded signal, a part at a time.
struct Player {
    EqHandle eq;
    sig::Signal in;
    sig::Signal out;
    // Samples played so far. The next call reads `in` and writes `out` from here, so it also tells
    // a test where in the signal a request fell.
    size_t pos = 0;

    explicit Player(int type, size_t length = 8192)
        : eq(EqObjCreate(type, 1)), in(sig::Music(length, kRate, 0.5, 5)), out(length) {
        // No filter is set here, so a player stays silent until the test requests one.
        EqObjSetInterpCount(eq.get(), kChange);
    }

    /// Plays the next n samples in calls of `block`; returns whether a change
    /// still runs after the last call.
    bool Play(size_t n, size_t block = 64) {
        bool running = false;
        // The end is fixed on entry while pos moves. Play(479, 64) makes seven calls of 64 and a
        // last one of 31. The caller must keep pos + n within the signal's length.
        for (const size_t end = pos + n; pos < end;) {
            const size_t len = std::min(block, end - pos);
            const float* x = in.data() + pos;
            float* y = out.data() + pos;
            // Each call overwrites the answer, so the result speaks for the last block alone; with
            // n = 0 no call is made and it stays false.
            running = EqObjProcess(eq.get(), &x, &y, len);
            pos += len;
        }
        return running;
    }
};

/// The samples [from, to) of `in` through a steady filter that starts silent at `from`.
sig::Signal Steady(const BiquadCoefs& c, const sig::Signal& in, size_t from, size_t to) {
    sig::Signal out(to - from);
    BiquadState s;
    // One call covers the whole range, so an exact match with a run in blocks also shows that the
    // block edges leave no trace.
    BiquadProcess(in.data() + from, out.data(), out.size(), c, s);
    return out;
}

bool SameCoefs(const BiquadCoefs& a, const BiquadCoefs& b) {
    // No tolerance: at the end of a change the object must hold the very values the design
    // function returns, not a sum of small steps that carries rounding.
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

/// The object has settled on `type` at `design`, with those exact coefficients.
void ExpectSettledOn(const EqObj* eq, int type, const EqDesign& design, const char* name) {
    EXPECT_TRUE(EqObjIsIdle(eq)) << name;
    EXPECT_EQ(eq->remaining, 0u) << name;
    EXPECT_EQ(eq->type, type) << name;
    // Only the frequency is compared directly; the coefficients on the next line are computed from
    // the complete design and cover the rest that the type uses.
    EXPECT_EQ(eq->design.freq, design.freq) << name;
    EXPECT_TRUE(SameCoefs(eq->coefs, EqTypeDesign(type, design))) << name;
}

TEST(EqObj, IsSilentUntilAFilterIsSet) {
    Player p(kEqPeaking, 1024);
    EXPECT_FALSE(p.Play(1024));
    // Without a filter the output is zeros, not a copy of the input. Passing the signal through
    // takes a bypass.
    EXPECT_TRUE(std::ranges::all_of(p.out, [](float y) { return y == 0.0f; }));
}

TEST(EqObj, SmallChangesGlideAndLargeOnesCrossfade) {
    struct Case {
        const char* name;
        int fromType;
        EqDesign from;
        int toType;
        EqDesign to;
        bool crossfade;
    };
    // The cases lie on both sides of the limits: a frequency ratio of 1.9 glides and 2.1
    // crossfades, as do q steps of 0.4 and 0.6 and gain steps of 11 and 13 dB. The last case would
    // break all three limits, yet it glides because its starting frequency is 0.
    const Case cases[] = {
        {"up to 1.9 times the frequency", kEqPeaking, At(1000.0f), kEqPeaking, At(1900.0f), false},
        {"up to 2.1 times the frequency", kEqPeaking, At(1000.0f), kEqPeaking, At(2100.0f), true},
        {"down to 0.48 times the frequency", kEqPeaking, At(1000.0f), kEqPeaking, At(480.0f), true},
        {"q up by 0.4", kEqPeaking, At(1000.0f, 1.0f), kEqPeaking, At(1000.0f, 1.4f), false},
        {"q up by 0.6", kEqPeaking, At(1000.0f, 1.0f), kEqPeaking, At(1000.0f, 1.6f), true},
        {"gain up by 11 dB", kEqPeaking, At(1000.0f, 1.0f, 0.0f), kEqPeaking, At(1000.0f, 1.0f, 11.0f),
         false},
        {"gain down by 13 dB", kEqPeaking, At(1000.0f, 1.0f, 6.0f), kEqPeaking, At(1000.0f, 1.0f, -7.0f),
         true},
        {"another type", kEqLopass, At(1000.0f), kEqHipass, At(1000.0f), true},
        {"from an untuned design", kEqPeaking, At(0.0f), kEqPeaking, At(5000.0f, 3.0f, 20.0f), false},
    };
    for (const Case& c : cases) {
        Player p(c.fromType);
        // Immediate, so that the second request finds no change running and starts at once instead
        // of waiting.
        EqObjSetFilter(p.eq.get(), c.from, c.fromType, false);
        EqObjSetFilter(p.eq.get(), c.to, c.toType, true);
        // Read before any audio is played: the request itself decides between glide and crossfade.
        EXPECT_EQ((p.eq->flags & kEqCrossfading) != 0, c.crossfade) << c.name;
        // This function sees only the two designs. For lowpass to highpass at the same 1000 Hz it
        // must say no, although the object crossfades because the type differs.
        EXPECT_EQ(EqDesignsNeedCrossfade(c.from, c.to), c.crossfade && c.fromType == c.toType) << c.name;
        p.Play(kChange);
        ExpectSettledOn(p.eq.get(), c.toType, c.to, c.name);
    }

    Player p(kEqPeaking);
    EqObjSetFilter(p.eq.get(), At(1000.0f), kEqPeaking, false);
    // Neither type nor design moves here, but a bypass is still reached by a crossfade.
    EqObjSetBypass(p.eq.get(), true, true);
    EXPECT_NE(p.eq->flags & kEqCrossfading, 0) << "a bypass";
}

TEST(EqObj, WithoutAnInterpolationCountEveryChangeIsImmediate) {
    struct Case {
        const char* name;
        std::function<void(EqObj*)> request;
        BiquadCoefs heard;
    };
    // What is heard follows from what a request leaves alone: a new type keeps the 1000 Hz, 6 dB
    // design, a new design keeps the peaking type, and a bypass sounds like the identity filter.
    const Case cases[] = {
        {"design", [](EqObj* eq) { EqObjSetDesign(eq, At(3000.0f, 1.0f, 6.0f), true); },
         EqTypeDesign(kEqPeaking, At(3000.0f, 1.0f, 6.0f))},
        {"type", [](EqObj* eq) { EqObjSetType(eq, kEqNotch, true); },
         EqTypeDesign(kEqNotch, At(1000.0f, 1.0f, 6.0f))},
        {"bypass", [](EqObj* eq) { EqObjSetBypass(eq, true, true); }, kBiquadIdentity},
        {"filter", [](EqObj* eq) { EqObjSetFilter(eq, At(100.0f), kEqHipass, true); },
         EqTypeDesign(kEqHipass, At(100.0f))},
    };
    for (const Case& c : cases) {
        Player p(kEqPeaking, 4096);
        // With a count of 0, a request that asks for interpolation is carried out at once, so the
        // output must match the final filter from sample 0.
        EqObjSetInterpCount(p.eq.get(), 0);
        EqObjSetFilter(p.eq.get(), At(1000.0f, 1.0f, 6.0f), kEqPeaking, true);
        c.request(p.eq.get());
        EXPECT_FALSE(p.Play(4096)) << c.name;
        EXPECT_EQ(p.out, Steady(c.heard, p.in, 0, 4096)) << c.name;
    }
}

TEST(EqObj, AChangeSoundsTheSameAtEveryBlockSizeAndEndsOnTheNewFilter) {
    struct Case {
        const char* name;
        int toType;
        EqDesign to;
    };
    // One change for each path: the first keeps the type and moves 1000 Hz by a factor of 1.3, q
    // by 0.2 and gain by 3 dB, which glides; the second changes the type, which crossfades.
    const Case changes[] = {
        {"glide", kEqPeaking, At(1300.0f, 1.2f, 3.0f)},
        {"crossfade", kEqBandpass, At(1000.0f)},
    };
    for (const Case& c : changes) {
        sig::Signal first;
        for (const size_t block : {size_t{1}, size_t{7}, size_t{64}, kChange, size_t{4096}}) {
            Player p(kEqPeaking, 8192);
            EqObjSetFilter(p.eq.get(), At(1000.0f, 1.0f, 6.0f), kEqPeaking, false);
            p.Play(1000, block);
            EqObjSetFilter(p.eq.get(), c.to, c.toType, true);
            // 479 samples leave exactly one to go, and the next call plays it. The length of a
            // change is thus pinned to the sample, whatever the block size.
            EXPECT_TRUE(p.Play(kChange - 1, block)) << c.name << ", blocks of " << block;
            EXPECT_FALSE(p.Play(1, block)) << c.name << ", blocks of " << block;
            ExpectSettledOn(p.eq.get(), c.toType, c.to, c.name);
            p.Play(p.in.size() - p.pos, block);
            // The run in blocks of 1 becomes the reference for the larger sizes.
            if (first.empty()) {
                first = p.out;
            }
            EXPECT_EQ(p.out, first) << c.name << ", blocks of " << block;
        }
    }
}

TEST(EqObj, EveryChannelTakesTheSamePath) {
    EqHandle eq(EqObjCreate(kEqPeaking, 2));
    EqObjSetInterpCount(eq.get(), kChange);
    EqObjSetFilter(eq.get(), At(1000.0f, 1.0f, 6.0f), kEqPeaking, false);
    const sig::Signal in = sig::Noise(4096, -12.0, 9);
    sig::Signal left(in.size());
    sig::Signal right(in.size());
    // Both channels read the same input, so a filter memory shared between them, or a change
    // advanced once per channel, would make the outputs differ.
    const float* x[] = {in.data(), in.data()};
    float* y[] = {left.data(), right.data()};
    EqObjSetFilter(eq.get(), At(1500.0f, 1.0f, 3.0f), kEqPeaking, true);
    EqObjProcess(eq.get(), x, y, 2048);
    // The 2048 samples before this outlast the 480 of the glide, so this request starts straight
    // away. The two calls cover a glide and a crossfade.
    EqObjSetFilter(eq.get(), At(1500.0f), kEqNotch, true);
    x[0] += 2048;
    x[1] += 2048;
    y[0] += 2048;
    y[1] += 2048;
    EqObjProcess(eq.get(), x, y, 2048);
    EXPECT_EQ(left, right);
}

TEST(EqObj, ACrossfadeIsContinuousAndEndsOnTheNewFilter) {
    const BiquadCoefs older = EqTypeDesign(kEqLopass, At(2000.0f));
    const BiquadCoefs newer = EqTypeDesign(kEqHipass, At(2000.0f));
    constexpr size_t kStart = 1000;
    Player p(kEqLopass, 8192);
    EqObjSetFilter(p.eq.get(), At(2000.0f), kEqLopass, false);
    p.Play(kStart);
    EqObjSetType(p.eq.get(), kEqHipass, true);
    p.Play(p.in.size() - kStart, 100);

    // The outgoing filter has run since sample 0 and keeps its memory, while the incoming one
    // starts silent at the request; the two references begin at different samples for that reason.
    const sig::Signal old = Steady(older, p.in, 0, p.in.size());
    const sig::Signal fresh = Steady(newer, p.in, kStart, p.in.size());
    EXPECT_EQ(p.out[kStart], old[kStart]) << "the first sample is the old filter's alone";
    for (size_t k = 0; k < kChange; ++k) {
        const float a = old[kStart + k];
        const float b = fresh[k];
        const float y = p.out[kStart + k];
        // Only the bounds are checked, so the shape of the fade stays free: a mix of two values
        // lies between them, give or take the rounding that 1e-6 allows.
        EXPECT_GE(y, std::min(a, b) - 1e-6f) << k;
        EXPECT_LE(y, std::max(a, b) + 1e-6f) << k;
    }
    for (size_t k = kChange; k < fresh.size(); ++k) {
        // Exact from sample 480 on: the new filter must carry on with the memory it built up
        // during the fade, not start again.
        ASSERT_EQ(p.out[kStart + k], fresh[k]) << k;
    }
}

TEST(EqObj, ARequestDuringAChangeWaitsUntilItHasEnded) {
    Player p(kEqLopass);
    EqObjSetFilter(p.eq.get(), At(2000.0f), kEqLopass, false);
    EqObjSetType(p.eq.get(), kEqHipass, true);
    p.Play(100);
    EqObjSetDesign(p.eq.get(), At(2500.0f), true);
    EXPECT_TRUE(p.eq->pending.hasDesign);
    EXPECT_EQ(EqObjGetDesign(p.eq.get()).freq, 2000.0f) << "the running change's target";

    // 380 samples remain after the first 100. The waiting design must not be taken up inside the
    // call that ends the crossfade.
    EXPECT_FALSE(p.Play(kChange - 100));
    ExpectSettledOn(p.eq.get(), kEqHipass, At(2000.0f), "at the end of the crossfade");

    EXPECT_TRUE(p.Play(1)) << "the first call after it starts the waiting request";
    EXPECT_FALSE(p.eq->pending.hasDesign);
    p.Play(kChange - 1);
    ExpectSettledOn(p.eq.get(), kEqHipass, At(2500.0f), "after the waiting request");
}

TEST(EqObj, ALaterImmediateRequestOutranksAWaitingOne) {
    struct Case {
        const char* name;
        std::function<void(EqObj*)> waiting;   ///< made while a change runs
        std::function<void(EqObj*)> immediate; ///< made just after
        int type;
        float freq;
    };
    // The running change heads for a notch at 57 Hz. A type or bypass request leaves that
    // frequency in place, and a design request leaves the notch, which gives the expected pairs.
    const Case cases[] = {
        {"design", [](EqObj* eq) { EqObjSetDesign(eq, At(54.0f), true); },
         [](EqObj* eq) { EqObjSetDesign(eq, At(50.0f), false); }, kEqNotch, 50.0f},
        {"type", [](EqObj* eq) { EqObjSetType(eq, kEqBandpass, true); },
         [](EqObj* eq) { EqObjSetType(eq, kEqPeaking, false); }, kEqPeaking, 57.0f},
        {"bypass", [](EqObj* eq) { EqObjSetBypass(eq, true, true); },
         [](EqObj* eq) { EqObjSetBypass(eq, false, false); }, kEqNotch, 57.0f},
        {"nothing waiting", [](EqObj*) {}, [](EqObj* eq) { EqObjSetDesign(eq, At(50.0f), false); }, kEqNotch,
         50.0f},
    };
    for (const Case& c : cases) {
        Player p(kEqNotch);
        EqObjSetFilter(p.eq.get(), At(60.0f, 0.1f), kEqNotch, false);
        EqObjSetDesign(p.eq.get(), At(57.0f), true);
        p.Play(64);
        c.waiting(p.eq.get());
        c.immediate(p.eq.get());
        // 1440 samples cover the 416 left of the running change and two full changes more, so a
        // waiting request that had survived would have taken effect by now and would show.
        p.Play(3 * kChange);
        ExpectSettledOn(p.eq.get(), c.type, At(c.freq), c.name);
        EXPECT_FALSE(EqObjIsBypassed(p.eq.get())) << c.name;
    }
}

TEST(EqObj, ABypassFadesToTheSignalAndIsInEffectOnlyOnceThere) {
    Player p(kEqPeaking, 8192);
    EqObjSetFilter(p.eq.get(), At(1000.0f, 1.0f, 9.0f), kEqPeaking, false);
    EqObjSetDesign(p.eq.get(), At(1100.0f, 1.0f, 9.0f), true);
    p.Play(100);
    // The glide still has 380 samples to run, so the bypass fade takes samples 480 to 959 and is
    // complete at 960.
    EqObjSetBypass(p.eq.get(), true, true);
    EXPECT_FALSE(p.Play(kChange - 100));
    EXPECT_FALSE(EqObjIsBypassed(p.eq.get())) << "the glide that ran has ended, the bypass waited";
    EXPECT_TRUE(p.Play(kChange - 1));
    EXPECT_FALSE(EqObjIsBypassed(p.eq.get()));
    EXPECT_FALSE(p.Play(1));
    EXPECT_TRUE(EqObjIsBypassed(p.eq.get()));

    const size_t bypassedFrom = p.pos;
    p.Play(1000);
    for (size_t i = bypassedFrom; i < p.pos; ++i) {
        // Bit for bit the input, so a bypass that has ended no longer runs a mix that could round.
        ASSERT_EQ(p.out[i], p.in[i]) << i;
    }

    EqObjSetBypass(p.eq.get(), false, true);
    EXPECT_FALSE(EqObjIsBypassed(p.eq.get())) << "the way back starts at once";
    p.Play(kChange);
    // The design set before the bypass is kept through it and comes back without being requested
    // again.
    ExpectSettledOn(p.eq.get(), kEqPeaking, At(1100.0f, 1.0f, 9.0f), "after the bypass");
}

TEST(EqObj, ResetEndsTheChangeAppliesWaitingRequestsAndClearsTheMemory) {
    // Both calls end the crossfade and apply the waiting design without playing audio; they differ
    // in that only the reset clears the filter memory.
    for (const bool reset : {true, false}) {
        const char* name = reset ? "reset" : "finish";
        Player p(kEqLopass, 4096);
        EqObjSetFilter(p.eq.get(), At(2000.0f), kEqLopass, false);
        EqObjSetType(p.eq.get(), kEqHipass, true);
        p.Play(100);
        EqObjSetDesign(p.eq.get(), At(3000.0f), true);
        (reset ? EqObjReset : EqObjFinish)(p.eq.get());
        ExpectSettledOn(p.eq.get(), kEqHipass, At(3000.0f), name);
        EXPECT_FALSE(p.eq->pending.hasDesign) << name;
        // After the finish the memory must still hold what the 100 played samples left in it, so
        // that sound can go on without a break.
        const bool silentMemory = p.eq->stateA[0].w1 == 0.0 && p.eq->stateA[0].w2 == 0.0;
        EXPECT_EQ(silentMemory, reset) << name;
    }
}

TEST(EqObj, CreationFailsCleanlyWhenMemoryRunsOut) {
    // Static, so that the lambda can use it without a capture.
    static int allocationsLeft = 0;
    const MemAllocHook failing = [](size_t size) {
        // The count drops after the comparison: with 1 left, the first request succeeds and the
        // later ones get null.
        return allocationsLeft-- > 0 ? std::malloc(size) : nullptr;
    };
    // Creation must fail with 0, 1 and 2 successful allocations, so it needs at least three for
    // two channels.
    for (int left = 0; left < 3; ++left) {
        allocationsLeft = left;
        MemSetHooks({failing, nullptr, std::free});
        EqObj* eq = EqObjCreate(kEqNotch, 2);
        MemSetHooks({});
        EXPECT_EQ(eq, nullptr) << left << " allocations succeed";
        // Also covers freeing a null object, which is what a failed creation hands back.
        EqObjFree(eq);
    }
    EqHandle eq(EqObjCreate(kEqNotch, 2));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->stateA.size(), 2u);
    EXPECT_EQ(eq->type, kEqNotch);
}

} // namespace
