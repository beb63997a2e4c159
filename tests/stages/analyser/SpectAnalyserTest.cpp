#include "stages/analyser/SpectAnalyser.h"

#include "common/AllocCounter.h"
#include "common/FailingAlloc.h"
#include "common/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr int kFrame = 1024;
constexpr size_t kBins = kFrame / 2 + 1;

/// An analyser built in a record of its own, freed at the end of the scope.
struct Analyser {
    Analyser(const SpectAnalyserConfig& config, int channels) {
        created = SpectAnalyserCreate(&a, &config, channels);
    }
    ~Analyser() { SpectAnalyserDestroy(&a); }
    Analyser(const Analyser&) = delete;
    Analyser& operator=(const Analyser&) = delete;

    void Process(const std::vector<sig::Signal>& in) {
        const float* ins[2] = {};
        for (size_t ch = 0; ch < std::min<size_t>(in.size(), 2); ++ch) {
            ins[ch] = in[ch].data();
        }
        SpectAnalyserProcess(&a, ins, in[0].size());
    }
    bool Read() {
        float* out[2] = {rows[0].data(), rows[1].data()};
        return SpectAnalyserRead(&a, out);
    }

    SpectAnalyser a;
    bool created = false;
    std::vector<float> rows[2] = {std::vector<float>(kBins), std::vector<float>(kBins)};
};

SpectAnalyserConfig Config(bool sum, bool peakHold = false) {
    SpectAnalyserConfig c = SpectAnalyserConfigInit(kFrame);
    c.sumChannels = sum;
    c.peakHold = peakHold;
    return c;
}

/// A sine centred on bin k of the analyser's transform.
sig::Signal BinSine(size_t k, double amp, size_t n = kFrame) {
    return sig::Sine(n, static_cast<double>(k) * kRate / kFrame, kRate, amp);
}

TEST(SpectAnalyser, ReadsASineAsItsSquaredAmplitudeAndASummedPairAsTheirAverage) {
    const sig::Signal a = BinSine(40, 0.5);
    const sig::Signal b = BinSine(100, 0.25);
    const struct {
        std::vector<sig::Signal> in;
        bool sum;
        int rows;
        double atA[2]; ///< amplitude read at bin 40, per row
        double atB[2]; ///< amplitude read at bin 100, per row
    } cases[] = {
        {{a}, true, 1, {0.5, 0}, {0, 0}},
        {{a, b}, true, 1, {0.25, 0}, {0.125, 0}},
        {{a, b}, false, 2, {0.5, 0}, {0, 0.25}},
    };
    for (const auto& c : cases) {
        Analyser an(Config(c.sum), static_cast<int>(c.in.size()));
        ASSERT_TRUE(an.created);
        EXPECT_EQ(SpectAnalyserGetFormat(&an.a).channels, c.rows);
        an.Process(c.in);
        ASSERT_TRUE(an.Read());
        for (int r = 0; r < c.rows; ++r) {
            const double readA = std::sqrt(an.rows[r][40]);
            const double readB = std::sqrt(an.rows[r][100]);
            EXPECT_NEAR(readA, c.atA[r], 0.01) << "row " << r << " sum " << c.sum;
            EXPECT_NEAR(readB, c.atB[r], 0.01) << "row " << r << " sum " << c.sum;
        }
    }
}

TEST(SpectAnalyser, AFrameArrivesEveryHopWithoutAllocating) {
    Analyser an(Config(true), 1);
    const std::vector<sig::Signal> hop = {sig::Noise(kFrame / 2, -20.0, 1)};
    const std::vector<sig::Signal> hopButOne = {sig::Signal(hop[0].begin(), hop[0].end() - 1)};
    const std::vector<sig::Signal> one = {sig::Signal(1, 0.1f)};
    AllocCounter counter;
    an.Process(hopButOne);
    const bool earlyRead = an.Read();
    an.Process(one);
    const bool hopRead = an.Read();
    const bool againRead = an.Read();
    an.Process(hop);
    const bool nextRead = an.Read();
    const size_t allocations = counter.count();
    EXPECT_FALSE(earlyRead);
    EXPECT_TRUE(hopRead);
    EXPECT_FALSE(againRead);
    EXPECT_TRUE(nextRead);
    EXPECT_EQ(allocations, 0u);
}

TEST(SpectAnalyser, PeakHoldKeepsTheLoudestFrameUntilTheDisplayReads) {
    for (const bool hold : {false, true}) {
        Analyser an(Config(true, hold), 1);
        an.Process({BinSine(40, 0.5, 2 * kFrame)});
        an.Process({sig::Signal(2 * kFrame, 0.0f)});
        ASSERT_TRUE(an.Read());
        EXPECT_NEAR(std::sqrt(an.rows[0][40]), hold ? 0.5 : 0.0, 0.01) << hold;
    }
}

TEST(SpectAnalyser, ResetForgetsThePastInput) {
    Analyser an(Config(true), 1);
    an.Process({BinSine(40, 0.5, 2 * kFrame)});
    SpectAnalyserReset(&an.a);
    EXPECT_FALSE(an.Read());
    an.Process({sig::Signal(kFrame / 2, 0.0f)});
    ASSERT_TRUE(an.Read());
    EXPECT_EQ(*std::max_element(an.rows[0].begin(), an.rows[0].end()), 0.0f);
}

TEST(SpectAnalyser, TheChainsFramesGrowWithTheRate) {
    const struct {
        float rate;
        int frame;
    } cases[] = {{8000, 8192},   {22050, 16384}, {44100, 32768},
                 {48000, 32768}, {96000, 65536}, {192000, 131072}};
    for (const auto& c : cases) {
        const SpectAnalyserConfig config = SpectAnalyserConfigForRate(c.rate);
        EXPECT_EQ(config.frameLength, c.frame) << c.rate;
        EXPECT_EQ(config.fftSize, c.frame) << c.rate;
        EXPECT_EQ(config.overlap, 2);
        EXPECT_TRUE(config.sumChannels);
        EXPECT_FALSE(config.peakHold);
    }
    EXPECT_EQ(SpectAnalyserConfigInit(1000).frameLength, 1024);
    Analyser big(SpectAnalyserConfigForRate(192000.0f), 2);
    EXPECT_TRUE(big.created);
}

TEST(SpectAnalyser, CreationRefusesUnusableSetUpsAndFreesWhatItMade) {
    const SpectAnalyserConfig unusable[] = {
        {1024, 1024, 0, false, false}, {1024, 512, 2, false, false}, {1000, 1000, 2, false, false}};
    for (const SpectAnalyserConfig& c : unusable) {
        Analyser an(c, 1);
        EXPECT_FALSE(an.created);
    }
    const SpectAnalyserConfig config = Config(false);
    testmem::ExpectCleanFailures([&] { return SpectAnalyserNew(&config, 2); }, SpectAnalyserFree);
}

} // namespace
