#include "container/FxUIParam.h"

#include "common/Mutations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/// A record of each kind over a range such as the engine's rows give it.
struct KindRange {
    FxUIKind kind;
    int32_t flags;
    float min;
    float max;
};

const KindRange kRanges[] = {
    {FxUIKind::kLearnTime, kFxUIParamInteger, 0, 6},
    {FxUIKind::kLookAhead, kFxUIParamInteger, 0, 3},
    {FxUIKind::kKnee3, kFxUIParamInteger, 0, 2},
    {FxUIKind::kKneeTable, kFxUIParamInteger, 0, 2},
    {FxUIKind::kScale, 0, 0, 4},
    {FxUIKind::kHzKilo, kFxUIParamLog, 20, 20000},
    {FxUIKind::kMsAuto, kFxUIParamLog, 0.1f, 100},
    {FxUIKind::kHzWidth, kFxUIParamLog, 0.5f, 1000},
    {FxUIKind::kMs, 0, 1, 1000},
    {FxUIKind::kOnOff, kFxUIParamInteger, 0, 1},
    {FxUIKind::kOctaves, 0, 0.01f, 2},
    {FxUIKind::kDbGate, 0, -80, 0},
    {FxUIKind::kHzFine, kFxUIParamLog, 5, 9999},
    {FxUIKind::kDb, 0, -24, 24},
    {FxUIKind::kCount, kFxUIParamInteger, 1, 8},
    {FxUIKind::kRatio, 0, 1, 20},
};
static_assert(std::size(kRanges) == kFxUIKindNum);

/// What a user starts from: the record's own texts across its range, and
/// the forms users type.
std::vector<std::string> Seeds(const FxUIParam& rec) {
    std::vector<std::string> seeds = {"0", "-12.5 dB", "+3", "2.5 kHz", "0.5 s", "1:4", "on", "Off"};
    for (const double at : {0.0, 0.3, 0.5, 1.0}) {
        char text[kFxUITextSize];
        FxUIParamGetValueText(&rec, FxUIParamFromNormalized(&rec, static_cast<float>(at)), text, sizeof text);
        seeds.emplace_back(text);
    }
    return seeds;
}

// Whatever is typed into a value text, every kind reads a value within its
// record's range and leaves the record as it was.
TEST(FxUIParamMutation, EveryKindReadsDamagedTextsAsValuesInItsRange) {
    constexpr int kMutationsPerSeed = 25;
    mut::Mutator mutator(7001);
    for (const KindRange& range : kRanges) {
        FxUIParam rec;
        FxUIParamInit(&rec, "typed", FxUIParamKindOf(range.kind), range.flags, nullptr);
        rec.min = range.min;
        rec.max = range.max;
        rec.value = range.min;
        for (const std::string& seed : Seeds(rec)) {
            for (int i = 0; i < kMutationsPerSeed; ++i) {
                const std::string text = mutator.Mutate(seed);
                const float v = FxUIParamParseText(&rec, text.c_str());
                ASSERT_FALSE(std::isnan(v)) << static_cast<int>(range.kind) << " '" << text << "'";
                ASSERT_GE(v, range.min) << static_cast<int>(range.kind) << " '" << text << "'";
                ASSERT_LE(v, range.max) << static_cast<int>(range.kind) << " '" << text << "'";
            }
        }
        EXPECT_EQ(FxUIParamGetValue(&rec), range.min);
    }
}

} // namespace
