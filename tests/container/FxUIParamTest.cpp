/*
 * Checks the parameter record behind a control: its range and mappings, its texts, and the way a
 * written value runs a callback and is handed to the audio-side `FxParam`. `Linked` bundles a
 * record with the parameter it drives and a log of callbacks, for tests that follow a write;
 * `SetRange` sets up a bare record for tests of the mappings alone. A write goes into the record
 * at once but reaches `FxParam::value` through `FxParamApplyPending`, so tests call that before
 * they compare the two. The last test does the writing, applying and reading on three threads.
 */
#include "container/FxUIParam.h"

#include "common/LogCapture.h"

#include "effect/FxParam.h"
#include "support/Memory.h"
#include "support/OvLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const FxUIParamKind* Kind(FxUIKind id) {
    return FxUIParamKindOf(id);
}

/// A record driving its own audio-side parameter, as a row of the container's table.
struct Linked {
    // The parameter comes first, because `FxUIParamInit` takes range, default and value from it.
    // The record then keeps the addresses of `dsp` and `changes`, so a `Linked` must stay where it
    // was built: a copy's record would still point into the first object.
    Linked(const char* name, FxUIKind kind, int32_t flags, float min, float max, float def) {
        FxParamInit(&dsp, min, max, def);
        FxUIParamInit(&rec, name, Kind(kind), flags, &dsp, &changes, &Linked::Changed);
    }
    // `userData` is the `changes` vector given to `FxUIParamInit`. The 0 returned does not replace
    // the value: after a write of 3 the record reads 3.
    static float Changed(FxUIParam*, void* userData, float value) {
        static_cast<std::vector<float>*>(userData)->push_back(value);
        return 0.0f;
    }

    FxParam dsp;
    FxUIParam rec;
    std::vector<float> changes; ///< the values the callback saw
};

/// A record with only a range, for the mappings.
struct Range {
    int32_t flags;
    float min;
    float max;
    // Exponent put on the normalised position before it is mapped: with 2, position 0.5 becomes
    // 0.25. At 1 nothing is bent.
    float power = 1.0f;
};

// The fields are set after `FxUIParamInit`, which without a parameter resets them to a range of 0
// to 1 and a power of 1.
void SetRange(FxUIParam* rec, const Range& r) {
    FxUIParamInit(rec, "r", Kind(FxUIKind::kDb), r.flags, nullptr);
    rec->min = r.min;
    rec->max = r.max;
    rec->power = r.power;
}

TEST(FxUIParam, ARecordStartsEmptyOrAsTheParameterItDrives) {
    const FxUIParam blank;
    EXPECT_EQ(blank.name, nullptr);
    EXPECT_EQ(blank.kind, nullptr);
    EXPECT_EQ(blank.dsp, nullptr);
    EXPECT_EQ(blank.pickupState.load(), kFxUIPickupFollow);
    EXPECT_EQ(FxUIParamGetMax(&blank), 1.0f);
    EXPECT_EQ(blank.power, 1.0f);

    FxParam dsp;
    FxParamInit(&dsp, -20.0f, 6.0f, -3.0f);
    FxUIParam rec;
    // Set to something other than 1, so that the check below can tell that `FxUIParamInit` resets
    // it.
    rec.power = 2.0f;
    FxUIParamInit(&rec, "Gain", Kind(FxUIKind::kDb), kFxUIParamPickup, &dsp);
    // A record with the pickup flag begins undecided, as no control position has been seen yet;
    // one without it follows from the start.
    EXPECT_EQ(rec.pickupState.load(), kFxUIPickupUndecided);
    EXPECT_EQ(FxUIParamGetValue(&rec), -3.0f);
    EXPECT_EQ(FxUIParamGetMin(&rec), -20.0f);
    EXPECT_EQ(FxUIParamGetMax(&rec), 6.0f);
    EXPECT_EQ(FxUIParamGetDefault(&rec), -3.0f);
    EXPECT_EQ(rec.power, 1.0f);
    EXPECT_EQ(rec.callback, nullptr);

    // The same record is set up again without a parameter: the old range and value must not
    // survive.
    FxUIParamInit(&rec, "Loose", Kind(FxUIKind::kDb), kFxUIParamLog, nullptr);
    EXPECT_EQ(rec.pickupState.load(), kFxUIPickupFollow);
    EXPECT_EQ(FxUIParamGetValue(&rec), 0.0f);
    EXPECT_EQ(FxUIParamGetMax(&rec), 1.0f);
    EXPECT_EQ(FxUIParamGetFlags(&rec), kFxUIParamLog);
    // Attaching later brings in range and value, just as setting up with the parameter does.
    FxUIParamAttachDsp(&rec, &dsp);
    EXPECT_EQ(rec.dsp, &dsp);
    EXPECT_EQ(FxUIParamGetMin(&rec), -20.0f);
    EXPECT_EQ(FxUIParamGetValue(&rec), -3.0f);
}

TEST(FxUIParam, NormalisedPositionsMapToValuesAndBack) {
    const struct {
        Range range;
        float normalised;
        // Worked out by hand: on the logarithmic range of 20 to 20000 the middle is 20 * 1000^0.5
        // = 632.456, and on 1 to 100 with power 2 it is 100^0.25 = 3.1623.
        float value;
        // Zero demands the exact float, for the linear rows; the logarithmic ones get room for
        // rounding.
        float tolerance;
    } cases[] = {
        {{0, 0.0f, 10.0f}, 0.25f, 2.5f, 0.0f},
        {{0, -60.0f, 12.0f}, 0.5f, -24.0f, 0.0f},
        {{kFxUIParamLog, 20.0f, 20000.0f}, 0.5f, 632.456f, 0.01f},
        {{kFxUIParamLog, 20.0f, 20000.0f}, 1.0f, 20000.0f, 0.01f},
        {{0, 0.0f, 10.0f, 2.0f}, 0.5f, 2.5f, 0.0f},                  // min + 0.25 of the range
        {{kFxUIParamLog, 1.0f, 100.0f, 2.0f}, 0.5f, 3.1623f, 1e-3f}, // skewed, then logarithmic
    };
    for (const auto& c : cases) {
        FxUIParam rec;
        SetRange(&rec, c.range);
        EXPECT_NEAR(FxUIParamFromNormalized(&rec, c.normalised), c.value, c.tolerance) << c.value;
        EXPECT_NEAR(FxUIParamToNormalized(&rec, c.value), c.normalised, 1e-5f) << c.value;
    }
}

TEST(FxUIParam, EveryNormalisedPositionComesBackThroughItsValue) {
    const Range ranges[] = {
        {0, -60.0f, 12.0f},      {kFxUIParamLog, 20.0f, 20000.0f},       {kFxUIParamLog, 0.05f, 2.0f},
        {0, 0.0f, 100.0f, 3.0f}, {kFxUIParamLog, 20.0f, 20000.0f, 0.5f},
    };
    for (const Range& r : ranges) {
        FxUIParam rec;
        SetRange(&rec, r);
        for (int i = 0; i <= 64; ++i) {
            // Steps of 1/64 are exact in float, so an error seen here comes from the mappings and
            // not from the position. Both ends, 0 and 1, are included.
            const float x = static_cast<float>(i) / 64.0f;
            const float v = FxUIParamFromNormalized(&rec, x);
            EXPECT_NEAR(FxUIParamToNormalized(&rec, v), x, 1e-5f) << r.min << ".." << r.max << " at " << x;
        }
    }
}

TEST(FxUIParam, IntegerRecordsStepThroughWholeValues) {
    FxUIParam rec;
    SetRange(&rec, {kFxUIParamInteger, 0.0f, 3.0f});
    EXPECT_EQ(FxUIParamFromNormalized(&rec, 0.5f), 2.0f); // 1.5 rounds away from zero
    EXPECT_EQ(FxUIParamFromNormalized(&rec, 0.49f), 1.0f);
    // A range of eight whole values that starts below zero. Positions such as 2/7 for the value 0
    // are not exact, but rounding to a whole value on the way back absorbs that, so equality can
    // be asked for.
    SetRange(&rec, {kFxUIParamInteger, -2.0f, 5.0f});
    for (int k = -2; k <= 5; ++k) {
        const float v = static_cast<float>(k);
        EXPECT_EQ(FxUIParamFromNormalized(&rec, FxUIParamToNormalized(&rec, v)), v);
    }
}

TEST(FxUIParam, MappingsStayInsideTheirRangesForAnyInput) {
    const struct {
        // A logarithmic range with a bound at or below 0 has no usable mapping, and both
        // directions then give 0, even for -1 to 100. In a range that can be mapped, a value or
        // position beyond an end, or NaN, lands on an end.
        Range range;
        float value;
        float normalised; ///< of value
        float fromNormalised;
        float x; ///< a position to map back
    } cases[] = {
        {{0, 5.0f, 5.0f}, 7.0f, 0.0f, 5.0f, 0.7f},                   // a range of one point
        {{0, 0.0f, 10.0f}, 20.0f, 1.0f, 10.0f, 1.5f},                // beyond either end
        {{0, 0.0f, 10.0f}, -5.0f, 0.0f, 0.0f, -0.5f},                //
        {{0, 0.0f, 10.0f}, NAN, 0.0f, 0.0f, NAN},                    // not a number
        {{kFxUIParamLog, 0.0f, 100.0f}, 10.0f, 0.0f, 0.0f, 0.5f},    // a bound at 0
        {{kFxUIParamLog, -1.0f, 100.0f}, 10.0f, 0.0f, 0.0f, 0.5f},   // or below
        {{kFxUIParamLog, 20.0f, 20000.0f}, 0.0f, 0.0f, 20.0f, 0.0f}, //
        {{kFxUIParamLog, 20.0f, 20000.0f}, -5.0f, 0.0f, 20000.0f, 1.0f},
        {{kFxUIParamLog, 20.0f, 20.0f}, 20.0f, 0.0f, 20.0f, 0.5f},
        {{0, 0.0f, 10.0f, 2.0f}, -5.0f, 0.0f, 0.0f, NAN},
    };
    for (const auto& c : cases) {
        FxUIParam rec;
        SetRange(&rec, c.range);
        // Compared exactly, because these results are fixed end points.
        EXPECT_EQ(FxUIParamToNormalized(&rec, c.value), c.normalised) << c.range.min << ".." << c.range.max;
        EXPECT_EQ(FxUIParamFromNormalized(&rec, c.x), c.fromNormalised) << c.range.min << ".." << c.range.max;
    }
}

TEST(FxUIParam, AChangeRunsTheCallbackAndReachesTheAudioSideOnce) {
    const struct {
        std::vector<float> writes;
        // What gets through after limiting: 20 becomes 6 in a range that ends at 6. Empty where a
        // write changes nothing, as -3 does on a record that already holds -3.
        std::vector<float> changes; ///< seen by the callback, and the last one handed off
        const char* why;
    } cases[] = {
        {{3.0f}, {3.0f}, "a value in range"},
        {{20.0f}, {6.0f}, "limited to the top"},
        {{-100.0f}, {-20.0f}, "and the bottom"},
        {{1.0f, 2.0f}, {1.0f, 2.0f}, "two writes"},
        {{-3.0f}, {}, "the current value"},
        {{NAN}, {}, "not a number"},
        {{3.0f, NAN}, {3.0f}, "not a number after a value"},
    };
    for (const auto& c : cases) {
        // A new record for each case, so each starts at -3 with nothing waiting for the audio
        // side.
        Linked p("Gain", FxUIKind::kDb, 0, -20.0f, 6.0f, -3.0f);
        for (const float v : c.writes) {
            FxUIParamSetValue(&p.rec, v);
        }
        EXPECT_EQ(p.changes, c.changes) << c.why;
        const float expected = c.changes.empty() ? -3.0f : c.changes.back();
        EXPECT_EQ(FxUIParamGetValue(&p.rec), expected) << c.why;
        // The result tells whether a change was waiting, and the call moves it into `dsp.value`,
        // so it has to come before the next check. After writes of 1 and 2 a single call delivers
        // 2.
        EXPECT_EQ(FxParamApplyPending(&p.dsp), !c.changes.empty()) << c.why;
        EXPECT_EQ(p.dsp.value, expected) << c.why;
    }
}

TEST(FxUIParam, EveryWriteIsLoggedAtDebugLevelButNotANumber) {
    Linked p("Click thresh", FxUIKind::kDb, 0, 4.0f, 20.0f, 10.0f);
    const testlog::LogCapture log(kOvLogDebug, 0); // bare lines
    FxUIParamSetValue(&p.rec, 12.0f);
    FxUIParamSetValue(&p.rec, 12.0f);
    FxUIParamSetValue(&p.rec, NAN);
    // The repeated 12 is logged again though it changes nothing, and the callback ran for the
    // first write alone.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Click thresh 12.0 dB\n", "Click thresh 12.0 dB\n"}));
    EXPECT_EQ(p.changes.size(), 1u);
}

TEST(FxUIParam, APickupControlTakesOverOnlyWhenItReachesTheValue) {
    constexpr float kIgnored = NAN; // the value stays where it was
    const struct {
        // Control positions, on a record that stands at 0.6 in a range of 0 to 1. 0.597 and 0.6035
        // are near enough to take over, 0.61 is not. In the last row 0.9 is the first position
        // that counts, and 0.61 is still on the same side, so nothing is crossed.
        std::vector<float> writes;
        // Once the control has taken over, it is followed wherever it jumps, as from 0.597 to 0.1.
        std::vector<float> values; ///< after each write
        const char* why;
    } cases[] = {
        {{0.2f, 0.5f, 0.597f, 0.1f}, {kIgnored, kIgnored, 0.597f, 0.1f}, "from below, within the window"},
        {{0.9f, 0.7f, 0.6035f, 0.95f}, {kIgnored, kIgnored, 0.6035f, 0.95f}, "from above"},
        {{0.2f, 0.8f}, {kIgnored, 0.8f}, "crossing the value in one step"},
        {{0.9f, 0.2f}, {kIgnored, 0.2f}, "and from above"},
        {{0.6f}, {0.6f}, "starting at the value"},
        {{NAN, 0.9f, 0.61f}, {kIgnored, kIgnored, kIgnored}, "not a number decides nothing"},
    };
    for (const auto& c : cases) {
        Linked p("Mix", FxUIKind::kScale, kFxUIParamPickup, 0.0f, 1.0f, 0.6f);
        for (size_t i = 0; i < c.writes.size(); ++i) {
            FxUIParamSetNormalizedPickup(&p.rec, c.writes[i]);
            const float expected = std::isnan(c.values[i]) ? 0.6f : c.values[i];
            EXPECT_FLOAT_EQ(FxUIParamGetValue(&p.rec), expected) << c.why << ", write " << i;
        }
    }
    // Without the pickup flag the first position is taken at once, however far it is from the
    // value.
    Linked follower("Mix", FxUIKind::kScale, 0, 0.0f, 1.0f, 0.6f);
    FxUIParamSetNormalizedPickup(&follower.rec, 0.2f);
    EXPECT_FLOAT_EQ(FxUIParamGetValue(&follower.rec), 0.2f);
    EXPECT_EQ(follower.changes, std::vector<float>{0.2f});
}

TEST(FxUIParam, TypedTextsGiveValuesInsideTheRange) {
    const struct {
        FxUIKind kind;
        float min;
        float max;
        const char* text;
        // The parsed number after limiting to the range: "100k" reads as 100000 and is cut to
        // 20000, and "40" becomes -40 for `kDbGate`.
        float value;
    } cases[] = {
        {FxUIKind::kDb, -20.0f, 20.0f, "12.5 dB", 12.5f},
        {FxUIKind::kDb, -20.0f, 20.0f, "+5", 5.0f},
        {FxUIKind::kDb, -20.0f, 20.0f, "loud", 0.0f},
        {FxUIKind::kDb, 4.0f, 20.0f, "loud", 4.0f}, // no number is 0, then limited
        {FxUIKind::kDb, -20.0f, 20.0f, "1e9", 20.0f},
        {FxUIKind::kDb, -20.0f, 20.0f, "-1e99", -20.0f},
        {FxUIKind::kDb, -20.0f, 20.0f, nullptr, 0.0f},
        {FxUIKind::kHzKilo, 20.0f, 20000.0f, "2.5k", 2500.0f},
        {FxUIKind::kHzKilo, 20.0f, 20000.0f, "100k", 20000.0f},
        {FxUIKind::kDbGate, -80.0f, 0.0f, "40", -40.0f},
    };
    for (const auto& c : cases) {
        // The record starts at its minimum, so the second check can tell whether parsing wrote to
        // it.
        Linked p("p", c.kind, 0, c.min, c.max, c.min);
        EXPECT_EQ(FxUIParamParseText(&p.rec, c.text), c.value) << (c.text ? c.text : "null");
        EXPECT_EQ(FxUIParamGetValue(&p.rec), c.min) << "parsing changed the record";
    }
}

TEST(FxUIParam, TextsShowTheValueTheNumberTheUnitAndTheName) {
    Linked p("Hum freq", FxUIKind::kHzFine, 0, 20.0f, 200.0f, 60.0f);
    char text[kFxUITextSize];
    FxUIParamGetText(&p.rec, text, sizeof text);
    EXPECT_STREQ(text, "60.000 Hz");
    // Formats the value passed in, not the record's own 60. The number of decimals follows the
    // size of the value, hence "120.50" beside "60.000".
    FxUIParamGetValueText(&p.rec, 120.5f, text, sizeof text);
    EXPECT_STREQ(text, "120.50 Hz");
    FxUIParamGetNumberText(&p.rec, 120.5f, text, sizeof text);
    EXPECT_STREQ(text, "120.50");
    FxUIParamGetUnitText(&p.rec, text, sizeof text);
    EXPECT_STREQ(text, "Hz");
    FxUIParamGetName(&p.rec, text, sizeof text);
    EXPECT_STREQ(text, "Hum freq");

    const std::string longName(300, 'n');
    // Name and kind are both null here, and both must give an empty text.
    FxUIParam unnamed;
    FxUIParamGetName(&unnamed, text, sizeof text);
    EXPECT_STREQ(text, "");
    FxUIParamGetText(&unnamed, text, sizeof text); // no kind: no text, and no crash
    EXPECT_STREQ(text, "");
    unnamed.name = longName.c_str();
    FxUIParamGetName(&unnamed, text, sizeof text);
    // The name is cut to leave room for the terminating zero.
    EXPECT_EQ(std::string(text), longName.substr(0, kFxUITextSize - 1));
}

TEST(FxUIParam, OnlyAnOwnedNameIsFreed) {
    const char* const generated = "Floor L 1";
    const size_t size = std::strlen(generated) + 1;
    // Allocated rather than a literal, because the owned-name flag gives the record the duty to
    // free it.
    char* owned = static_cast<char*>(MemAlloc(size));
    ASSERT_NE(owned, nullptr);
    std::memcpy(owned, generated, size);
    FxUIParam rec;
    FxUIParamInit(&rec, owned, Kind(FxUIKind::kDb), kFxUIParamOwnedName, nullptr);
    FxUIParamFreeName(&rec); // the leak check of the sanitised build sees a missed free
    // The name becomes an empty string and the flag is cleared, so no pointer to freed memory
    // stays behind and another call finds nothing to free.
    EXPECT_STREQ(rec.name, "");
    EXPECT_EQ(FxUIParamGetFlags(&rec), 0);

    // A literal without the owned flag must be left alone, and the record's other flags with it.
    FxUIParamInit(&rec, "Gain", Kind(FxUIKind::kDb), kFxUIParamAffectsLatency, nullptr);
    FxUIParamFreeName(&rec);
    EXPECT_STREQ(rec.name, "Gain");
    EXPECT_EQ(FxUIParamGetFlags(&rec), kFxUIParamAffectsLatency);

    // The owned flag on a null name is allowed: nothing is freed and the name stays null.
    FxUIParamInit(&rec, nullptr, Kind(FxUIKind::kDb), kFxUIParamOwnedName, nullptr);
    FxUIParamFreeName(&rec);
    EXPECT_EQ(rec.name, nullptr);
}

TEST(FxUIParam, DefaultsAreStoredAsGivenButNotANumber) {
    FxUIParam rec;
    SetRange(&rec, {0, -20.0f, 20.0f});
    FxUIParamSetDefault(&rec, 6.0f);
    FxUIParamSetDefault(&rec, NAN);
    EXPECT_EQ(FxUIParamGetDefault(&rec), 6.0f);
    // (6 + 20) / 40 = 0.65, so the NaN written last left the default at 6.
    EXPECT_EQ(FxUIParamToNormalized(&rec, FxUIParamGetDefault(&rec)), 0.65f);
}

TEST(FxUIParamThread, TheEditorReadsWrittenValuesWhileAHostThreadWritesThem) {
    Linked p("Gain", FxUIKind::kDb, 0, -20.0f, 20.0f, 0.0f);
    // Each value differs from the one before it, also from 12 round to -6 and from the starting 0.
    // So each write is a change and runs the callback, which the count at the end relies on.
    constexpr float kWritten[] = {-6.0f, 6.0f, 12.0f};
    constexpr int kWrites = 20000;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < kWrites; ++i) {
            FxUIParamSetValue(&p.rec, kWritten[i % 3]);
        }
        // Set after the last write; it ends both the audio loop and the reading loop.
        done.store(true);
    });
    std::thread audio([&] {
        while (!done.load()) {
            FxParamApplyPending(&p.dsp);
        }
    });
    // Counts texts that match neither the starting value nor a written one, as a half-written
    // value would give.
    int odd = 0;
    while (!done.load()) {
        char text[kFxUITextSize];
        FxUIParamGetText(&p.rec, text, sizeof text);
        const std::string shown = text;
        const bool known = shown == "0.0 dB" || shown == "-6.0 dB" || shown == "6.0 dB" || shown == "12.0 dB";
        odd += known ? 0 : 1;
    }
    host.join();
    audio.join();
    EXPECT_EQ(odd, 0);
    // The audio loop may have stopped before it took the last write, so one more call picks up
    // what is left. Both threads are joined by now, so `dsp` and `changes` have no other user.
    FxParamApplyPending(&p.dsp);
    EXPECT_EQ(p.dsp.value, FxUIParamGetValue(&p.rec)) << "the last write reaches the audio side";
    EXPECT_EQ(p.changes.size(), static_cast<size_t>(kWrites));
}

} // namespace
