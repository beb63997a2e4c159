/*
 * Tests IirCascade, which runs one design, and IirXfadeSet, which changes between designs by
 * switching or crossfading. OwnedDesign makes Butterworth designs, Play feeds a set in blocks, and
 * Cascade gives the reference: a single design started from silence at a chosen sample. What a set
 * puts out is compared exactly with such references, or with a mix of two of them during a fade. A
 * request made during a crossfade waits for a later process call, so expected positions depend on
 * where the blocks begin.
 */
#include "blocks/IirXfadeSet.h"
#include "blocks/SteepIirDesign.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "support/Memory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kSections = 5;

using SetHandle = MemHandle<IirXfadeSet, IirXfadeSetFree>;
using CascadeHandle = MemHandle<IirCascade, IirCascadeFree>;

/// A design with its own coefficient arrays.
struct OwnedDesign {
    // Two coefficients per section. The arrays must outlive each use of `design`, which only
    // points to them.
    std::array<double, 2 * kSections> num{};
    std::array<double, 2 * kSections> den{};
    IirDesign design;

    OwnedDesign(int order, double hz, IirResponse response) {
        // Each section covers two orders, so orders here are even, and at most 10 to fit five
        // sections: order 8 takes 4.
        design.numSections = order / 2;
        design.num = num.data();
        design.den = den.data();
        // The frequency is given as a share of half the sample rate: 1000 Hz becomes 1000 / 24000,
        // about 0.042.
        design.gain = IirDesignButterworth(order, hz / (kRate / 2.0), response, {num, den});
    }
    // A copy's design would still point into the arrays of the original, so copying is ruled out.
    OwnedDesign(const OwnedDesign&) = delete;
    OwnedDesign& operator=(const OwnedDesign&) = delete;
};

/// Runs a mono set over `in` in calls of `block` samples, in place when asked.
sig::Signal Play(IirXfadeSet* set, const sig::Signal& in, size_t block, bool inPlace = false) {
    // For an in-place run the output starts as a copy of the input, and each block then reads and
    // writes the same samples.
    sig::Signal out = inPlace ? in : sig::Signal(in.size());
    for (size_t pos = 0; pos < in.size(); pos += block) {
        const size_t n = std::min(block, in.size() - pos);
        const float* x = inPlace ? out.data() + pos : in.data() + pos;
        float* y = out.data() + pos;
        IirXfadeSetProcess(set, &x, &y, n);
    }
    return out;
}

/// The samples [from, to) of `in` through a cascade of `design` that starts silent at `from`.
sig::Signal Cascade(const IirDesign& design, const sig::Signal& in, size_t from, size_t to) {
    CascadeHandle cascade(IirCascadeCreate(1, kSections));
    IirCascadeLoad(cascade.get(), &design);
    sig::Signal out(to - from);
    const float* x = in.data() + from;
    float* y = out.data();
    IirCascadeProcess(cascade.get(), &x, &y, out.size());
    return out;
}

sig::Signal Slice(const sig::Signal& s, size_t from, size_t to) {
    return {s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to)};
}

TEST(IirCascade, IsSilentUntilADesignIsLoadedAndKeepsAtMostItsCapacity) {
    CascadeHandle cascade(IirCascadeCreate(1, 2));
    const sig::Signal in = sig::Noise(256, -6.0, 1);
    // Filled with ones, so the zeros expected below must have been written by the cascade.
    sig::Signal out(in.size(), 1.0f);
    const float* x = in.data();
    float* y = out.data();
    IirCascadeProcess(cascade.get(), &x, &y, in.size());
    EXPECT_EQ(out, sig::Signal(in.size(), 0.0f));

    const OwnedDesign eighth(8, 1000.0, IirResponse::kLowPass);
    IirCascadeLoad(cascade.get(), &eighth.design);
    // Order 8 brings 4 sections, of which a cascade made for 2 keeps 2; asking for 7 is held to
    // the same limit.
    EXPECT_EQ(cascade->numSections, 2);
    IirCascadeSetNumSections(cascade.get(), 7);
    EXPECT_EQ(cascade->numSections, 2);
}

TEST(IirCascade, FiltersInPlaceAsIntoAnotherBuffer) {
    const OwnedDesign design(8, 2000.0, IirResponse::kHighPass);
    const sig::Signal in = sig::Music(4096, kRate, 0.5, 3);
    sig::Signal inPlace = in;
    CascadeHandle cascade(IirCascadeCreate(1, kSections));
    IirCascadeLoad(cascade.get(), &design.design);
    float* y = inPlace.data();
    // The same pointer serves as input and output, so each sample must be read before its place is
    // written.
    IirCascadeProcess(cascade.get(), &y, &y, in.size());
    EXPECT_EQ(inPlace, Cascade(design.design, in, 0, in.size()));
}

TEST(IirXfadeSet, ANewSetPassesAudioUnchanged) {
    SetHandle set(IirXfadeSetCreate(1, kSections));
    EXPECT_TRUE(IirXfadeSetIsPassThrough(set.get()));
    const sig::Signal in = sig::Music(3000, kRate, 0.5, 1);
    EXPECT_EQ(Play(set.get(), in, 256), in);
    EXPECT_EQ(Play(set.get(), in, 256, true), in);
}

TEST(IirXfadeSet, ARequestWithoutCrossfadeSwitchesAtOnceFromSilence) {
    const OwnedDesign first(8, 500.0, IirResponse::kLowPass);
    const OwnedDesign second(4, 3000.0, IirResponse::kHighPass);
    const sig::Signal in = sig::Music(4096, kRate, 0.5, 2);
    SetHandle set(IirXfadeSetCreate(1, kSections));
    IirXfadeSetDesign(set.get(), &first.design, false);
    const sig::Signal before = Play(set.get(), Slice(in, 0, 1000), 100);
    // The new design must start with empty memory: the reference for it begins from silence at
    // sample 1000, and anything left by the first filter would show.
    IirXfadeSetDesign(set.get(), &second.design, false);
    const sig::Signal after = Play(set.get(), Slice(in, 1000, in.size()), 100);
    EXPECT_EQ(before, Cascade(first.design, in, 0, 1000));
    EXPECT_EQ(after, Cascade(second.design, in, 1000, in.size()));
}

TEST(IirXfadeSet, ACrossfadeMixesTheOldFilterOutAndTheNewOneIn) {
    constexpr size_t kStart = 1500;
    constexpr size_t kLen = 700;
    const OwnedDesign older(8, 500.0, IirResponse::kLowPass);
    const OwnedDesign newer(8, 2000.0, IirResponse::kHighPass);
    const sig::Signal in = sig::Music(6000, kRate, 0.5, 4);
    SetHandle set(IirXfadeSetCreate(1, kSections));
    IirXfadeSetLength(set.get(), static_cast<int>(kLen));
    IirXfadeSetDesign(set.get(), &older.design, false);
    // Plays 1500 samples so that the old filter has a memory to carry into the fade. Its reference
    // below therefore runs from sample 0, while the new one's starts at kStart.
    sig::Signal out = Play(set.get(), Slice(in, 0, kStart), 128);
    IirXfadeSetDesign(set.get(), &newer.design, true);
    const sig::Signal rest = Play(set.get(), Slice(in, kStart, in.size()), 128);
    out.insert(out.end(), rest.begin(), rest.end());

    const sig::Signal old = Cascade(older.design, in, 0, in.size());
    const sig::Signal fresh = Cascade(newer.design, in, kStart, in.size());
    // Both gains glide linearly, in steps of 1 / kLen, from where they start.
    const float step = 1.0f / static_cast<float>(kLen);
    float oldShare = 1.0f;
    float newShare = 0.0f;
    for (size_t i = 0; i < kLen; ++i) {
        ASSERT_EQ(out[kStart + i], oldShare * old[kStart + i] + newShare * fresh[i]) << "sample " << i;
        // The shares are stepped by repeated addition, not computed as i * step, because the exact
        // comparison needs the same rounding as the set's own gains. The first sample is the old
        // filter's alone.
        oldShare -= step;
        newShare += step;
    }
    EXPECT_EQ(Slice(out, 0, kStart), Slice(old, 0, kStart));
    // Once the fade is over the new filter is heard without a gain, so it matches its reference
    // exactly.
    EXPECT_EQ(Slice(out, kStart + kLen, out.size()), Slice(fresh, kLen, fresh.size()));
    EXPECT_EQ(set->remaining, 0u);
}

TEST(IirXfadeSet, RequestsDuringACrossfadeWaitAndOnlyTheLastOneStarts) {
    constexpr size_t kLen = 512;
    const OwnedDesign first(8, 500.0, IirResponse::kLowPass);
    const OwnedDesign skipped(8, 900.0, IirResponse::kLowPass);
    const OwnedDesign last(6, 4000.0, IirResponse::kHighPass);
    const sig::Signal in = sig::Music(5000, kRate, 0.5, 6);
    SetHandle set(IirXfadeSetCreate(1, kSections));
    // Even the first design fades in, from the pass-through state a new set has, over the default
    // length.
    IirXfadeSetDesign(set.get(), &first.design, true);
    Play(set.get(), Slice(in, 0, 100), 100);
    IirXfadeSetDesign(set.get(), &skipped.design, true);
    IirXfadeSetDesign(set.get(), &last.design, true);
    EXPECT_TRUE(set->pending);
    // 512 less the 100 played: the two later requests neither restart nor shorten the running
    // fade.
    EXPECT_EQ(set->remaining, kLen - 100);
    const sig::Signal rest = Play(set.get(), Slice(in, 100, in.size()), 100);

    // The first crossfade ends inside the call that starts at 500; the waiting
    // request starts at the next call, at 600, and from 1112 on only the last
    // design is heard, as if it had run from 600.
    constexpr size_t kSecondStart = 600;
    // `rest` begins at sample 100 of the signal, so sample 1112 is found at 600 + 512 - 100 =
    // 1012.
    const sig::Signal heard = Slice(rest, kSecondStart + kLen - 100, rest.size());
    const sig::Signal last600 = Cascade(last.design, in, kSecondStart, in.size());
    EXPECT_EQ(heard, Slice(last600, kLen, last600.size()));
    EXPECT_FALSE(set->pending);
}

TEST(IirXfadeSet, TheOutputIsTheSameAtEveryBlockSize) {
    const OwnedDesign older(8, 800.0, IirResponse::kLowPass);
    const OwnedDesign newer(8, 300.0, IirResponse::kHighPass);
    const sig::Signal in = sig::Music(6000, kRate, 0.5, 8);
    sig::Signal first;
    // The fade covers samples 1000 to 3499. In blocks of 3000 it fits into one call; in blocks of
    // 1024 it spreads over three.
    for (const size_t block : {size_t{1}, size_t{7}, size_t{512}, size_t{1024}, size_t{3000}}) {
        SetHandle set(IirXfadeSetCreate(1, kSections));
        IirXfadeSetLength(set.get(), 2500); // longer than a 1024-sample piece
        IirXfadeSetDesign(set.get(), &older.design, false);
        sig::Signal out = Play(set.get(), Slice(in, 0, 1000), block);
        IirXfadeSetDesign(set.get(), &newer.design, true);
        const sig::Signal rest = Play(set.get(), Slice(in, 1000, in.size()), block);
        out.insert(out.end(), rest.begin(), rest.end());
        if (first.empty()) {
            first = out;
        }
        EXPECT_EQ(out, first) << "blocks of " << block;
    }
}

TEST(IirXfadeSet, APassThroughRequestCopiesAgainWhateverWidthCameBefore) {
    const OwnedDesign design(8, 1000.0, IirResponse::kLowPass);
    const sig::Signal in = sig::Music(4000, kRate, 0.5, 9);
    for (const bool xfade : {false, true}) {
        SetHandle set(IirXfadeSetCreate(1, kSections));
        IirXfadeSetDesign(set.get(), &design.design, false);
        Play(set.get(), in, 256);
        IirXfadeSetPassThrough(set.get(), xfade);
        // A switch takes effect with the request itself, but with a crossfade the old filter is
        // still heard, so the set counts as passing through only when the fade has ended.
        EXPECT_EQ(IirXfadeSetIsPassThrough(set.get()), !xfade);
        const sig::Signal out = Play(set.get(), in, 256);
        EXPECT_TRUE(IirXfadeSetIsPassThrough(set.get())) << "crossfade " << xfade;
        // With a crossfade the first default length of samples is still a mix and is left out;
        // after it the output equals the input exactly.
        const size_t copied = xfade ? kIirXfadeDefaultLen : 0;
        EXPECT_EQ(Slice(out, copied, in.size()), Slice(in, copied, in.size())) << "crossfade " << xfade;
    }
}

TEST(IirXfadeSet, HandlesAtMostEightChannels) {
    SetHandle set(IirXfadeSetCreate(10, kSections));
    ASSERT_NE(set, nullptr);
    // Asking for 10 does not fail: the set is made with 8 channels, and so is the cascade inside
    // it.
    EXPECT_EQ(set->numChannels, 8);
    EXPECT_EQ(set->current->numChannels, 8);
}

TEST(IirXfadeSet, ProcessingAllocatesNothing) {
    const OwnedDesign design(8, 1000.0, IirResponse::kLowPass);
    SetHandle set(IirXfadeSetCreate(2, kSections));
    const sig::Signal in = sig::Music(3000, kRate, 0.5, 10);
    sig::Signal left(in.size());
    sig::Signal right(in.size());
    const float* x[] = {in.data(), in.data()};
    float* y[] = {left.data(), right.data()};
    // Placed after the set and the buffers are made, so that what it counts comes from the
    // requests and the processing alone.
    testmem::FailingAlloc heap(0);
    IirXfadeSetDesign(set.get(), &design.design, true);
    IirXfadeSetProcess(set.get(), x, y, in.size());
    // The 3000 samples before this outlast the default fade, so the pass-through request starts
    // its own crossfade at once, and both kinds of fade run under the count.
    IirXfadeSetPassThrough(set.get(), true);
    IirXfadeSetProcess(set.get(), x, y, in.size());
    EXPECT_EQ(heap.Tried(), 0);
    EXPECT_EQ(left, right);
}

TEST(IirXfadeSet, CreationFailsCleanly) {
    testmem::ExpectCleanFailures([] { return IirXfadeSetCreate(2, kSections); }, IirXfadeSetFree);
    // A set without channels is refused with null, not created empty.
    EXPECT_EQ(IirXfadeSetCreate(0, kSections), nullptr);
}

} // namespace
