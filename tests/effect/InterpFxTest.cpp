/*
 * Tests the crossfading base, its command ring and the table of interpolated values built on top.
 * Commands posted to an effect run in order, and one that starts a ramp holds back those behind it
 * until the ramp is over. Before the first block, and during a reset, commands run without ramps.
 * The scripted effect turns these steps into a text log whose order is compared, while the ring
 * tests compare the items and the library's own log lines.
 */
#include "effect/InterpFx.h"
#include "effect/ArrayList.h"
#include "effect/InterpTabFx.h"
#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Records the order of everything the crossfading base runs.
class ScriptFx : public InterpFx {
public:
    explicit ScriptFx(size_t ramp) : InterpFx(44100.0f, 1, 1, "ScriptFx") {
        InterpFxSetRampLength(this, ramp);
    }
    void processInterp(float* const*, float* const*, size_t n) override {
        log.push_back("interp " + std::to_string(n));
    }
    void processSteady(float* const*, float* const*, size_t n) override {
        log.push_back("steady " + std::to_string(n));
    }
    void interpStart() override { log.emplace_back("start"); }
    void interpEnd() override { log.emplace_back("end-ramp"); }

    // Commands are plain functions without captures, so the effect they act on arrives as the base
    // type and is cast back. This one starts a ramp; End leaves the effect steady.
    static void Begin(InterpFx* fx) {
        static_cast<ScriptFx*>(fx)->log.emplace_back("begin");
        InterpFxStartRamp(fx);
    }
    static void End(InterpFx* fx) { static_cast<ScriptFx*>(fx)->log.emplace_back("end"); }

    std::vector<std::string> log;
};

void RunBlock(Fx* fx, size_t n) {
    float* none[kFxMaxChannels] = {};
    FxProcess(fx, none, none, n);
}

TEST(InterpFx, BeforeTheFirstBlockCommandsRunAtOnceWithoutRamps) {
    ScriptFx fx(441);
    // The ramp length is 441, yet no "start" is logged and nothing remains: with no audio played
    // so far there is nothing to fade from.
    InterpFxPostCommand(&fx, ScriptFx::Begin);
    EXPECT_EQ(fx.log, std::vector<std::string>{"begin"});
    EXPECT_EQ(fx.remaining, 0u);
    EXPECT_TRUE(fx.CanApplyParams());
}

TEST(InterpFx, ARampRunsAcrossCallsBeforeTheNextCommand) {
    ScriptFx fx(441);
    // The first block puts the effect in its running state; without it the commands below would
    // run at once and skip their ramps.
    RunBlock(&fx, 10);
    fx.log.clear();
    InterpFxPostCommand(&fx, ScriptFx::Begin);
    InterpFxPostCommand(&fx, ScriptFx::End);
    EXPECT_FALSE(fx.CanApplyParams());
    for (int i = 0; i < 5; ++i) {
        RunBlock(&fx, 100);
        // Parameters stay locked until the ramp finishes in the fifth block: 441 samples are four
        // blocks of 100 and 41 of the next, whose other 59 run steady after the waiting command.
        EXPECT_EQ(fx.CanApplyParams(), i == 4);
    }
    EXPECT_EQ(fx.log, (std::vector<std::string>{"begin", "start", "interp 100", "interp 100", "interp 100",
                                                "interp 100", "interp 41", "end-ramp", "end", "steady 59"}));
    // The 10 samples of the first block count too: 10 + 5 * 100.
    EXPECT_EQ(fx.totalSamples, 510u);
}

TEST(InterpFx, ResetDuringARampEndsItAndRunsTheQueueWithoutRamps) {
    ScriptFx fx(441);
    RunBlock(&fx, 10);
    InterpFxPostCommand(&fx, ScriptFx::Begin);
    InterpFxPostCommand(&fx, ScriptFx::Begin);
    InterpFxPostCommand(&fx, ScriptFx::End);
    // This runs the first command and 100 samples of its ramp, which leaves the other two commands
    // queued.
    RunBlock(&fx, 100);
    fx.log.clear();
    fx.Reset();
    // The open ramp is closed first. The second "begin" has no "start" after it, because ramps are
    // off while the reset empties the queue.
    EXPECT_EQ(fx.log, (std::vector<std::string>{"end-ramp", "begin", "end"}));
    EXPECT_EQ(fx.remaining, 0u);
    EXPECT_FALSE(FxIsPrepared(&fx));
    EXPECT_TRUE(fx.crossfadeEnabled);
    EXPECT_EQ(fx.totalSamples, 0u);
}

TEST(InterpFx, ACommandQueueGrowsRatherThanLosingCommands) {
    ScriptFx fx(0);
    RunBlock(&fx, 1);
    // No block runs between the posts, so the nine commands have to wait in the queue together.
    for (int i = 0; i < 9; ++i) {
        InterpFxPostCommand(&fx, ScriptFx::End);
    }
    RunBlock(&fx, 1);
    EXPECT_EQ(std::count(fx.log.begin(), fx.log.end(), "end"), 9);
}

struct LogCapture {
    LogCapture() {
        // The log writer is global and keeps a pointer to this object, so the destructor must
        // detach it. The tests declare the capture before the list, which keeps it alive longer.
        OvLogSetWriter(
            [](void* arg, int, const char* line) { static_cast<LogCapture*>(arg)->lines.emplace_back(line); },
            this);
        OvLogSetLevel(kOvLogDebug);
        OvLogSetDecor(kOvLogDecorTag);
    }
    ~LogCapture() {
        OvLogSetWriter(nullptr, nullptr);
        OvLogSetLevel(kOvLogInfo);
        OvLogSetDecor(kOvLogDefaultDecor);
    }
    std::vector<std::string> lines;
};

std::vector<int> Drain(ArrayList* list) {
    std::vector<int> items;
    // The pop fills v and returns false once the ring is empty, which ends the loop.
    for (int v; ArrayListPopOldest(list, &v);) {
        items.push_back(v);
    }
    return items;
}

TEST(ArrayList, AFixedRingDropsItsOldestAndSaysSo) {
    LogCapture log;
    ArrayList list;
    ASSERT_TRUE(ArrayListInit(&list, sizeof(int), 4, false));
    // Five items into four slots push out the 1, and the four newest remain in order.
    for (int v = 1; v <= 5; ++v) {
        ArrayListAdd(&list, &v);
    }
    EXPECT_EQ(Drain(&list), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"ArrayList array full (4 items), discarding oldest"});
}

TEST(ArrayList, AGrowingRingPutsItsItemsInAgeOrder) {
    LogCapture log;
    ArrayList list;
    ASSERT_TRUE(ArrayListInit(&list, sizeof(int), 4, true));
    for (int v = 1; v <= 6; ++v) { // 1 and 2 are popped below, so the oldest sits in slot 2
        ArrayListAdd(&list, &v);
        if (v == 2) {
            Drain(&list);
        }
    }
    // Items 3 and 4 lie in slots 2 and 3, and 5 and 6 wrapped round to slots 0 and 1, so the ring
    // is full with its oldest item in the middle.
    EXPECT_EQ(list.readIdx, 2u);
    const int seventh = 7;
    // Growing moves the four items to slots 0 to 3 in age order; a plain copy would put 5 before
    // 3. The two sevens then fill slots 4 and 5, so the next write goes to 6.
    ArrayListAdd(&list, &seventh);
    ArrayListAdd(&list, &seventh);
    EXPECT_EQ(list.capacity, 8u);
    EXPECT_EQ(list.readIdx, 0u);
    EXPECT_EQ(list.writeIdx, 6u);
    EXPECT_EQ(Drain(&list), (std::vector<int>{3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"ArrayList growing array from 4 to 8 items"});
}

class TabFx : public InterpTabFx {
public:
    TabFx() : InterpTabFx(48000.0f, 1, 1, "TabFx", 4) { InterpFxSetRampLength(this, 8); }
    void processInterp(float* const*, float* const*, size_t) override {}
    void processSteady(float* const*, float* const*, size_t) override {}
};

TEST(InterpTabFx, ARampGathersTheValuesAndItsEndCommitsThem) {
    TabFx fx;
    RunBlock(&fx, 1);
    fx.AddValue({2.0f, 1.0f});
    fx.AddTypedValue({5.0f, 4.0f, 3});
    fx.AddTypedValue2({7.0f, 6.0f, 9, 8.0f});
    // The ramp gathers the three values added above, so they have to be in their tables before
    // this command runs.
    InterpFxPostCommand(&fx, [](InterpFx* f) { InterpFxStartRamp(f); });
    // Four of the eight ramp samples leave the effect halfway, with the gathered pointers still in
    // use.
    RunBlock(&fx, 4);
    // One value of each kind was gathered. The check stops the test before the pointers below are
    // followed if any is absent.
    ASSERT_EQ(fx.gatheredPlain + fx.gatheredTyped + fx.gatheredTyped2, 3);
    EXPECT_EQ(*fx.currentPtrs[0], 1.0f);
    EXPECT_EQ(fx.types[1], 3);
    EXPECT_EQ(*fx.target2Ptrs[0], 8.0f);
    RunBlock(&fx, 4);
    // The end of the ramp copies the target 2 over the current 1. The entry can still be read
    // although the counts are back at 0.
    EXPECT_EQ(fx.plain[0].current, 2.0f);
    EXPECT_EQ(fx.numPlain + fx.numTyped + fx.numTyped2, 0);
}

} // namespace
