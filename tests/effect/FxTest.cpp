/*
 * Checks how parameter writes reach an effect and how a host block is cut into processing calls. A
 * recording effect notes applied values, block lengths and control ticks, while its blocks carry
 * null channel pointers because it never touches audio. Tests post values as a control thread
 * would, then run blocks, since a posted value takes effect inside a block. The order of the
 * recorded entries is the evidence in most tests.
 */
#include "effect/Fx.h"
#include "effect/FxParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

/// An effect that records what the driver asks of it.
class RecordingFx : public Fx {
public:
    RecordingFx(float rate, int inputs, int outputs) : Fx(rate, inputs, outputs, "RecordingFx") {
        // Initialising the parameter already runs the callback, which appends to the list of
        // applied values. That works here because the members are constructed before the
        // constructor body starts.
        FxParamInit(&gain, this, nullptr, 0.0f, 2.0f, 1.0f, &RecordingFx::OnGain, true);
    }
    void process(float* const*, float* const*, size_t n) override { processLengths.push_back(n); }
    void controlTick() override { ++ticks; }
    bool CanApplyParams() override { return !refuse; }
    static void OnGain(FxParam* p, void* owner) {
        static_cast<RecordingFx*>(owner)->applied.push_back(p->value);
    }

    FxParam gain;
    std::vector<size_t> processLengths;
    std::vector<float> applied;
    int ticks = 0;
    bool refuse = false;
};

void RunBlock(Fx* fx, size_t n) {
    float* none[kFxMaxChannels] = {};
    FxProcess(fx, none, none, n);
}

TEST(FxParam, InitRunsTheCallbackOnceWithTheDefault) {
    RecordingFx fx(48000.0f, 2, 2);
    EXPECT_EQ(fx.applied, std::vector<float>{1.0f});
    EXPECT_EQ(FxParamListCount(&fx.params), 1);

    // A parameter without an owner or callback just takes its default.
    FxParam loose;
    FxParamInit(&loose, 0.0f, 10.0f, 3.0f);
    EXPECT_EQ(loose.value, 3.0f);
    EXPECT_EQ(loose.owner, nullptr);
}

TEST(FxParam, HandOffAppliesTheLatestClampedValueOnce) {
    const struct {
        std::vector<float> writes;
        std::vector<float> applied; // after the creation default
    } cases[] = {
        {{0.5f, 1.5f}, {1.5f}},  // only the second of two writes
        {{7.0f}, {2.0f}},        // clamped to the upper bound
        {{-1.0f}, {0.0f}},       // and to the lower
        {{1.0f}, {}},            // equal to the value: no callback
        {{NAN}, {}},             // not a number: ignored
        {{0.25f, NAN}, {0.25f}}, // and does not hide an earlier write
    };
    for (const auto& c : cases) {
        RecordingFx fx(48000.0f, 2, 2);
        for (float v : c.writes) {
            FxParamSetPending(&fx.gain, v);
        }
        RunBlock(&fx, 16);
        // The second block proves that a value is handed over once: a pending flag left set would
        // add a second entry.
        RunBlock(&fx, 16);
        // The creation default is recorded before any write, so each expected list begins with 1.
        std::vector<float> expected{1.0f};
        expected.insert(expected.end(), c.applied.begin(), c.applied.end());
        EXPECT_EQ(fx.applied, expected) << c.writes.size();
        EXPECT_EQ(fx.gain.pendingFlag.load(), 0);
    }
}

TEST(FxParam, ARefusingOwnerKeepsTheValuePendingUntilItAllows) {
    RecordingFx fx(48000.0f, 2, 2);
    fx.refuse = true;
    FxParamSetPending(&fx.gain, 0.5f);
    RunBlock(&fx, 16);
    // This replaces the 0.5 still waiting, which therefore never shows up among the applied
    // values.
    FxParamSetPending(&fx.gain, 0.75f);
    RunBlock(&fx, 16);
    EXPECT_EQ(fx.gain.pendingFlag.load(), 1);
    fx.refuse = false;
    RunBlock(&fx, 16);
    EXPECT_EQ(fx.applied, (std::vector<float>{1.0f, 0.75f}));
}

TEST(FxParam, TheLastValueWrittenByAnotherThreadIsTheOneApplied) {
    RecordingFx fx(48000.0f, 2, 2);
    constexpr int kWrites = 20000;
    std::thread control([&] {
        for (int i = 1; i <= kWrites; ++i) {
            // The values climb from 0.0001 to exactly 2, the upper bound, so clamping changes none
            // of them.
            FxParamSetPending(&fx.gain, 2.0f * static_cast<float>(i) / kWrites);
        }
    });
    // Blocks run on this thread, so reading the value here does not race with the writer.
    // Intermediate values may be skipped, but the loop ends only if the last write gets through.
    while (fx.gain.value != 2.0f) {
        RunBlock(&fx, 1);
    }
    control.join();
    RunBlock(&fx, 1);
    EXPECT_EQ(fx.gain.value, 2.0f);
    // Entry 0 is the default of 1, which the first handed-over value may well be below, so the
    // comparison starts with the pair 1 and 2.
    for (size_t i = 2; i < fx.applied.size(); ++i) {
        EXPECT_LE(fx.applied[i - 1], fx.applied[i]) << "values arrive in the order written";
    }
}

TEST(FxParamList, GrowsPastItsFirstSixteenSlots) {
    RecordingFx fx(48000.0f, 1, 1);
    // The list keeps the addresses of these parameters, so the vector gets its full size before
    // any is registered.
    std::vector<FxParam> extra(40);
    for (size_t i = 0; i < extra.size(); ++i) {
        FxParamInit(&extra[i], &fx, nullptr, 0.0f, 1.0f, 0.0f, nullptr, true);
    }
    // The effect's own parameter holds index 0, so the 40 extra ones sit at 1 to 40 and index 41
    // is the first past the end.
    EXPECT_EQ(FxParamListCount(&fx.params), 41);
    EXPECT_EQ(fx.params.capacity, 64);
    EXPECT_EQ(FxParamListGet(&fx.params, 40), &extra[39]);
    EXPECT_EQ(FxParamListGet(&fx.params, 41), nullptr);
    EXPECT_EQ(FxParamListGet(&fx.params, -1), nullptr);
}

// With ticks on, the grid carries over between calls. Two blocks of 300 give 256 + 44, then 212 to
// complete the open control block, then 88; ticks fall at samples 0, 256 and 512. Without ticks,
// each call starts a new grid and splits into 256 + 44.
TEST(FxProcess, ControlBlocksRunOnAGridAcrossCalls) {
    const struct {
        size_t controlBlock;
        bool noControlTick;
        std::vector<size_t> hostBlocks;
        std::vector<size_t> processCalls;
        int ticks;
    } cases[] = {
        {256, false, {1, 255, 512}, {1, 255, 256, 256}, 3},
        {256, false, {300, 300}, {256, 44, 212, 88}, 3},
        {256, true, {300, 300}, {256, 44, 256, 44}, 0},
        {256, false, {0}, {}, 0},
    };
    for (const auto& c : cases) {
        RecordingFx fx(44100.0f, 2, 2);
        fx.useControlBlocks = true;
        fx.noControlTick = c.noControlTick;
        FxSetControlBlockLength(&fx, c.controlBlock);
        for (size_t n : c.hostBlocks) {
            RunBlock(&fx, n);
        }
        EXPECT_EQ(fx.processLengths, c.processCalls);
        EXPECT_EQ(fx.ticks, c.ticks);
        EXPECT_TRUE(FxIsPrepared(&fx));
    }
}

TEST(FxProcess, WholeBlockModeProcessesEvenAnEmptyBlock) {
    RecordingFx fx(48000.0f, 6, 6);
    EXPECT_EQ(FxGetNumIn(&fx), 4);
    EXPECT_EQ(FxGetNumOut(&fx), 4);
    FxParamSetPending(&fx.gain, 0.5f);
    // A block of no samples still calls process and still hands over the pending value, unlike in
    // control-block mode, where an empty block makes no call.
    RunBlock(&fx, 0);
    EXPECT_EQ(fx.processLengths, std::vector<size_t>{0});
    EXPECT_EQ(fx.gain.value, 0.5f);
    // A length of 0 is raised to 1, so the grid always advances.
    FxSetControlBlockLength(&fx, 0);
    EXPECT_EQ(fx.controlBlock, 1u);
}

} // namespace
