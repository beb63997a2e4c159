#include "stages/gate/LevelDetector.h"

#include "common/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DetectorHandle = MemHandle<LevelDetector, LevelDetectorFree>;

constexpr double kRate = 48000.0;
constexpr int kSegment = 72; // 1.5 ms at 48000 Hz

/// Feeds the channels in calls of one segment, as the dynamics processor
/// does, reading the level after each.
float Feed(LevelDetector* det, const std::vector<sig::Signal>& channels) {
    const size_t n = channels[0].size();
    float level = kLevelFloorDb;
    for (size_t pos = 0; pos < n; pos += kSegment) {
        const float* in[kLevelDetectorMaxChannels] = {};
        for (size_t c = 0; c < channels.size(); ++c) {
            in[c] = channels[c].data() + pos;
        }
        LevelDetectorProcess(det, in, std::min<size_t>(kSegment, n - pos));
        level = LevelDetectorRead(det);
    }
    return level;
}

TEST(LevelDetector, ReadsThePeakOrThePooledMeanSquare) {
    // A 750 Hz sine has 64 samples a cycle, so its sampled peaks are its amplitude.
    const struct {
        std::vector<double> amps;
        LevelDetectorMode mode;
        double expectedDb;
    } rows[] = {
        {{0.1}, kLevelPeak, -20.0},          {{0.1}, kLevelEnergy, -23.01},
        {{0.1, 0.01}, kLevelPeak, -20.0},    {{0.01, 0.1}, kLevelPeak, -20.0},
        {{0.1, 0.01}, kLevelEnergy, -25.98}, // (0.1^2 / 2 + 0.01^2 / 2) / 2
    };
    for (const auto& r : rows) {
        DetectorHandle det(LevelDetectorCreate(static_cast<int>(r.amps.size()), kSegment));
        ASSERT_TRUE(det);
        LevelDetectorSetMode(det.get(), r.mode);
        std::vector<sig::Signal> channels;
        for (double amp : r.amps) {
            channels.push_back(sig::Sine(4800, 750.0, kRate, amp));
        }
        EXPECT_NEAR(Feed(det.get(), channels), r.expectedDb, 0.05) << r.amps.size() << " mode " << r.mode;
    }
}

TEST(LevelDetector, AFallingLevelIsFollowedOnceItHasLeftTheWindow) {
    // A constant never changes sign: its half-waves are closed by length, or
    // the old peak would be held for ever.
    const struct {
        const char* name;
        double hz;
        size_t settle; ///< samples after the drop before the level is read
    } rows[] = {
        {"tone", 1000.0, (kHalfWaveWindowSegments + 2) * kSegment},
        // The half-wave open at the drop, and the one closed before it, must both pass.
        {"constant", 0.0, (2 * kHalfWaveLongestSegments + kHalfWaveWindowSegments + 4) * kSegment},
    };
    for (const auto& r : rows) {
        DetectorHandle det(LevelDetectorCreate(1, kSegment));
        LevelDetectorSetMode(det.get(), kLevelPeak);
        const sig::Signal loud = sig::Cosine(10 * 4800, r.hz, kRate, 0.5);
        const sig::Signal quiet = sig::Cosine(r.settle, r.hz, kRate, 0.05);
        EXPECT_NEAR(Feed(det.get(), {loud}), -6.02, 0.01) << r.name;
        EXPECT_NEAR(Feed(det.get(), {quiet}), -26.02, 0.01) << r.name;
    }
}

TEST(LevelDetector, SilenceReadsTheFloorAndTheRangeIsTakenOnce) {
    DetectorHandle det(LevelDetectorCreate(2, kSegment));
    LevelDetectorSetMode(det.get(), kLevelPeak);
    const sig::Signal silence(4800, 0.0f);
    EXPECT_EQ(Feed(det.get(), {silence, silence}), kLevelFloorDb);
    EXPECT_TRUE(LevelDetectorTakeFresh(det.get()));
    EXPECT_EQ(LevelDetectorTakeMin(det.get()), 0.0f) << "silence is not a level";
    EXPECT_EQ(LevelDetectorTakeMax(det.get()), kLevelFloorDb);

    const sig::Signal tone = sig::Sine(4800, 750.0, kRate, 0.1);
    Feed(det.get(), {tone, silence});
    Feed(det.get(), {silence, silence});
    EXPECT_TRUE(LevelDetectorTakeFresh(det.get()));
    EXPECT_NEAR(LevelDetectorTakeMin(det.get()), -20.0f, 0.01);
    EXPECT_NEAR(LevelDetectorTakeMax(det.get()), -20.0f, 0.01);
    EXPECT_FALSE(LevelDetectorTakeFresh(det.get()));
    EXPECT_EQ(LevelDetectorTakeMin(det.get()), 0.0f);
    EXPECT_EQ(LevelDetectorTakeMax(det.get()), kLevelFloorDb);
}

TEST(LevelDetector, CreationRefusesChannelCountsItCannotHold) {
    EXPECT_FALSE(DetectorHandle(LevelDetectorCreate(0, kSegment)));
    EXPECT_FALSE(DetectorHandle(LevelDetectorCreate(kLevelDetectorMaxChannels + 1, kSegment)));
    EXPECT_TRUE(DetectorHandle(LevelDetectorCreate(kLevelDetectorMaxChannels, kSegment)));
}

} // namespace
