/*
 * Drives the restoration container as a host would and checks what comes back: accepted formats,
 * latency, display data, log lines and behaviour under failure. A test usually builds a rig,
 * writes parameter records, runs audio through the container, then reads results through the
 * dispatcher, the chain or the captured log. Written values reach the chain while audio runs, so
 * tests run blocks before they look at it. Several display reads consume what they return, so the
 * order of reads is part of what is checked. The last tests count allocations and locks inside the
 * audio call, then run audio, display and host threads against one container.
 */
#include "container/OvRestC.h"

#include "common/AllocCounter.h"
#include "common/Events.h"
#include "common/FailingAlloc.h"
#include "common/LockCounter.h"
#include "common/LogCapture.h"
#include "common/Signals.h"
#include "container/ContainerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using rig::Container;
using rig::ContainerHandle;
using rig::kVinylClean;

// Every ordered comparison with NaN is false, so a rate check that only rejects "too low" or "too
// high" would let it through. The row with this value needs the check to fail for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- contexts

struct Format {
    float rate;
    int numIn;
    int numSc;
    int numOut;
    // The expected answer in the format test. The context-change test reuses the struct and fills
    // this in without reading it.
    bool supported;
};

// Asks each format twice, through the query and through the creation itself, so the two can't
// drift apart. Both ends of the rate range are inclusive: the rows next to them use the adjacent
// float, about 192000.016 Hz and 3999.9998 Hz, and must be refused.
TEST(OvRestC, TakesOneOrTwoChannelsFrom4000To192000Hz) {
    const Format formats[] = {
        {192000.0f, 2, 0, 2, true},
        {std::nextafter(192000.0f, kInf), 2, 0, 2, false},
        {48000.0f, 3, 0, 2, false},
        {48000.0f, 2, 0, 3, false},
        {48000.0f, 0, 0, 0, false},
        {48000.0f, 2, 4, 2, true}, // side-chain inputs are not limited
        {44100.0f, 1, 0, 1, true},
        {4000.0f, 1, 0, 1, true},
        {std::nextafter(4000.0f, 0.0f), 1, 0, 1, false},
        {0.0f, 2, 0, 2, false},
        {-48000.0f, 2, 0, 2, false},
        {kNaN, 2, 0, 2, false},
        {kInf, 2, 0, 2, false},
    };
    const ContainerHandle c(OvRestCCreate());
    for (const Format& f : formats) {
        OvRestContext* ctx = rig::MakeContext(c.get(), f.rate, f.numIn, f.numOut, kPellagoProductId, f.numSc);
        EXPECT_EQ(c->IsContextSupported(ctx), f.supported) << f.rate << " Hz, " << f.numIn << " in";
        const bool built = c->CreateEffect(ctx);
        EXPECT_EQ(built, f.supported) << f.rate << " Hz, " << f.numIn << " in";
        if (!built) {
            // This holds only because the previous row deleted its effect. The second row, for
            // example, is refused right after the first one was built.
            EXPECT_EQ(c->fx, nullptr);
            delete ctx; // a refused context stays the caller's
            continue;
        }
        std::vector<sig::Signal> io(static_cast<size_t>(f.numIn), sig::Music(2048, f.rate, 0.5, 1));
        // With one channel, front and back are the same signal, so both pointers name one buffer;
        // with two they name different ones. The remaining entries are null. The audio is
        // processed in place.
        float* ch[kOvfxMaxChannels] = {io[0].data(), io.back().data()};
        c->Process(ch, ch, io[0].size());
        for (const sig::Signal& x : io) {
            EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); })) << f.rate;
        }
        // Also disposes of the context, which the container took over when the creation succeeded.
        // Deleting it here as well, as in the refused case, would free it twice.
        c->DeleteEffect();
    }
}

TEST(OvRestC, TheContextChangesWithTheRateOrAnyChannelCount) {
    const Format current{48000.0f, 2, 0, 2, false};
    struct Change {
        Format format;
        int productId;
        bool changed;
    };
    // Apart from the first row, each row differs from the current context in one thing only, so a
    // failure points at the field that was not compared.
    const Change changes[] = {
        {{48000.0f, 2, 0, 2, false}, kPellagoProductId, false},
        {{48000.0f, 2, 0, 2, false}, 0, false}, // the product never changes within a processor
        {{44100.0f, 2, 0, 2, false}, kPellagoProductId, true},
        {{48000.0f, 1, 0, 2, false}, kPellagoProductId, true},
        {{48000.0f, 2, 1, 2, false}, kPellagoProductId, true},
        {{48000.0f, 2, 0, 1, false}, kPellagoProductId, true},
    };
    const ContainerHandle c(OvRestCCreate());
    OvRestContext* first =
        rig::MakeContext(c.get(), current.rate, current.numIn, current.numOut, kPellagoProductId);
    // With no context to compare against, any context counts as a change. The same must hold again
    // once the effect is deleted, which is checked at the end.
    EXPECT_TRUE(c->ContextChanged(first)) << "before the first effect";
    ASSERT_TRUE(c->CreateEffect(first));
    for (const Change& change : changes) {
        OvRestContext other;
        other.sampleRate = change.format.rate;
        other.numIn = change.format.numIn;
        other.numSc = change.format.numSc;
        other.numOut = change.format.numOut;
        other.productId = change.productId;
        EXPECT_EQ(c->ContextChanged(&other), change.changed)
            << other.sampleRate << " " << other.numIn << " " << other.numSc << " " << other.numOut;
    }
    c->DeleteEffect();
    OvRestContext same;
    EXPECT_TRUE(c->ContextChanged(&same)) << "after the effect was deleted";
}

// ---- latency and alignment

TEST(OvRestC, TheLatencyCountsTheClickModuleAndForThisProductIgnoresItsBypass) {
    // Both rates describe the same time: 648 samples at 48 kHz are 13.5 ms, and 13.5 ms at 44.1
    // kHz are 595.35 samples, reported as 595. Product 0 drops to zero when the module is switched
    // off, while the other product keeps the figure, so its host sees no latency change on bypass.
    struct Case {
        float rate;
        int productId;
        int on;  ///< "Vinyl Clean"
        int off; ///< the same with "Pellago Enable" off
    };
    const Case cases[] = {
        {48000.0f, kPellagoProductId, 648, 648},
        {44100.0f, kPellagoProductId, 595, 595},
        {48000.0f, 0, 648, 0},
        {44100.0f, 0, 595, 0},
    };
    for (const Case& k : cases) {
        const Container rig(k.rate, 2, k.productId);
        EXPECT_EQ(rig.c->GetLatency(), 0) << "until a latency record is written";
        rig.SetPublished(kVinylClean);
        EXPECT_EQ(rig.c->GetLatency(), k.on) << k.rate << " Hz, product " << k.productId;
        rig.Set(kRecPellagoEnable, 0.0f);
        EXPECT_EQ(rig.c->GetLatency(), k.off) << k.rate << " Hz, product " << k.productId;
        // The reported latency changes with the record write, but the chain's own delay value is
        // read only after audio has run, because the chain takes up new values while processing.
        rig.Settle(1024);
        EXPECT_EQ(rig.c->Chain()->Value(kRestBypassDelay), static_cast<float>(k.off))
            << "the bypass path follows";
    }
}

/// Largest |out[i] - in[i - delay]| from sample `from` on.
double TailDifference(const sig::Signal& in, const sig::Signal& out, size_t delay, size_t from) {
    double worst = 0.0;
    // Starting no earlier than `delay` keeps the unsigned `i - delay` from wrapping below zero. If
    // the output is shorter than the start, nothing is compared and the result is 0, which looks
    // like a perfect match, so callers must pass an output longer than `from`.
    for (size_t i = std::max(from, delay); i < out.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::abs(out[i] - in[i - delay])));
    }
    return worst;
}

// Compares the output with the input shifted by the reported latency, so a wrong report and a
// wrong delay both show up. The first 4800 samples, 100 ms, are left out of the comparison, which
// gives the start-up and the switches time to settle.
TEST(OvRestC, TheAudioArrivesExactlyAtTheReportedLatencyAlsoWhenBypassed) {
    struct Case {
        int productId;
        float moduleOn;
        int latency;
    };
    // The last row is the one without delay: there the output has to match the input at the same
    // index. The second row has the module off as well but must still be 648 samples late.
    const Case cases[] = {
        {kPellagoProductId, 1.0f, 648},
        {kPellagoProductId, 0.0f, 648},
        {0, 1.0f, 648},
        {0, 0.0f, 0},
    };
    // Smooth and of steady level: nothing to repair, and unlike any delayed copy of itself.
    const sig::Signal in = sig::Chirp(24000, 200.0, 2000.0, 48000.0, 0.25);
    for (const Case& k : cases) {
        const Container rig(48000.0f, 2, k.productId);
        // A copy of the preset, so that its first entry, the module's switch, can be changed for
        // this case alone.
        auto preset = kVinylClean;
        preset[0] = k.moduleOn;
        rig.SetPublished(preset);
        EXPECT_EQ(rig.c->GetLatency(), k.latency);
        const sig::Signal out = rig.RunAll(in, 480);
        EXPECT_LT(TailDifference(in, out, static_cast<size_t>(k.latency), 4800), 1e-6)
            << "product " << k.productId << ", module " << k.moduleOn;
    }

    // Switching the bypass on while the audio runs: the audio stays where it was.
    const Container rig;
    rig.SetPublished(kVinylClean);
    // The switch falls at sample 12000, after 25 whole blocks of 480 and well past the 4800
    // skipped samples, so the crossfade lies inside the compared range.
    sig::Signal first(in.begin(), in.begin() + 12000);
    sig::Signal second(in.begin() + 12000, in.end());
    const sig::Signal before = rig.RunAll(first, 480);
    rig.Set(kRecPellagoEnable, 0.0f);
    const sig::Signal after = rig.RunAll(second, 480);
    // Joined back into one timeline, because the first 648 samples of the second half come from
    // input that was fed in the first half.
    const sig::Signal out = sig::Concat({before, after});
    EXPECT_EQ(rig.c->GetLatency(), 648);
    // Ten times the tolerance used above, since here two weighted copies are added. A path that
    // was even one sample out of line would differ by far more on this chirp.
    EXPECT_LT(TailDifference(in, out, 648, 4800), 1e-5) << "the crossfade's gains sum to 1 within rounding";
}

// ---- display commands

TEST(OvRestC, WithoutAnEffectEveryCommandOnlyLogs) {
    // The loop runs one command past each end of the known range, so known and unknown numbers are
    // treated alike. That makes 16 calls and, at one log line per call, the 16 lines expected
    // below.
    const ContainerHandle c(OvRestCCreate());
    const testlog::LogCapture log(kOvLogInfo);
    for (int op = kRestOpOutputMeter - 1; op <= kRestOpLearnedFloor + 1; ++op) {
        float out[8];
        // The 7 is a marker: a command that wrote anything, even zeros, would disturb it. The
        // count in `inOut` is watched in the same way.
        std::fill(std::begin(out), std::end(out), 7.0f);
        int inOut = 8;
        EXPECT_EQ(c->Dispatcher(op, 0, 0, out, &inOut), 0) << op;
        EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](float v) { return v == 7.0f; })) << op;
        EXPECT_EQ(inOut, 8) << op;
    }
    EXPECT_EQ(log.Starting("OvRestC Dispatcher: m_fx is NULL").size(), 16u);
}

// Follows the meter through its states: before any block it gives the floor of -144 dB and is not
// fresh, after a silent block it gives the same level but is fresh, and reading it clears the flag
// until the next block.
TEST(OvRestC, TheOutputMeterIsFreshOnlyAfterABlock) {
    for (const int channels : {1, 2}) {
        const Container rig(48000.0f, channels);
        OvRestLevels levels{};
        rig.c->Dispatcher(kRestOpOutputMeter, 0, 0, &levels, nullptr);
        EXPECT_EQ(levels.first, -144.0f);
        EXPECT_EQ(levels.second, -144.0f);
        EXPECT_EQ(levels.fresh, 0);

        rig.Settle(256);
        rig.c->Dispatcher(kRestOpOutputMeter, 0, 0, &levels, nullptr);
        EXPECT_EQ(levels.first, -144.0f);
        EXPECT_EQ(levels.fresh, 1);

        // At 100 Hz and 48 kHz a period is 480 samples, so this is one whole cycle and reaches its
        // peak of 0.5. In decibels that is 20 log10(0.5) = -6.02; an RMS meter would show about
        // -9.03.
        rig.RunAll(sig::Sine(480, 100.0, 48000.0, 0.5));
        rig.c->Dispatcher(kRestOpOutputMeter, 0, 0, &levels, nullptr);
        EXPECT_NEAR(levels.first, -6.02, 0.05) << channels;
        // The second reading repeats the first for one channel too, so a display can draw both
        // bars without asking for the channel count.
        EXPECT_EQ(levels.second, levels.first);
        rig.c->Dispatcher(kRestOpOutputMeter, 0, 0, &levels, nullptr);
        EXPECT_EQ(levels.fresh, 0) << "read and reset";
    }
}

/// Pops what one event command gives, in calls of `capacity`.
std::vector<ClickEvent> PopAll(OvRestC* c, int op, int channel, int capacity = 200) {
    std::vector<ClickEvent> all;
    std::vector<ClickEvent> chunk(static_cast<size_t>(capacity));
    for (;;) {
        // The count goes in as the room available and comes back as the number of events written,
        // so it has to be set again for each call. The loop ends only on 0, which means that a
        // refused channel must also write 0; a count left untouched would keep this running
        // forever.
        int count = capacity;
        c->Dispatcher(op, channel, 0, chunk.data(), &count);
        if (count == 0) {
            return all;
        }
        EXPECT_LE(count, capacity);
        all.insert(all.end(), chunk.begin(), chunk.begin() + count);
    }
}

// Uses known amounts of audio to predict how many events wait in each set, then checks that a read
// takes events from the set it names and from no other.
TEST(OvRestC, TheEventCommandsEmptyTheChainsDisplaySetsInOrder) {
    const Container rig;
    for (const int op : {kRestOpClickEvents, kRestOpGateEvents}) {
        // A capacity of 1 makes each call return a single event, so the set is emptied across many
        // calls and nothing may be lost or repeated between them.
        const std::vector<ClickEvent> built = PopAll(rig.c.get(), op, 0, 1);
        ASSERT_FALSE(built.empty()) << op;
        EXPECT_EQ(sig::CountKind(built, kEventReset), static_cast<int>(built.size()))
            << "only the resets so far";
    }
    // 512 samples are two control blocks of 256, hence the two level events per channel below. The
    // second is stamped with the start of its block, 256 / 48000 s or about 5.3 ms.
    rig.Settle(512);
    for (const int channel : {0, 1}) {
        std::vector<ClickEvent> levels = PopAll(rig.c.get(), kRestOpClickEvents, channel);
        // Channel 1 was not drained above and still holds its resets ahead of the levels, so the
        // events are filtered by kind before they are counted.
        std::erase_if(levels, [](const ClickEvent& e) { return e.kind != kEventLevel; });
        ASSERT_EQ(levels.size(), 2u) << "one per chain control block";
        EXPECT_EQ(levels[1].time, 256.0f / 48000.0f);
        EXPECT_EQ(levels[1].value, kRestFxSilentDb);
    }
    const auto gate = PopAll(rig.c.get(), kRestOpGateEvents, 0);
    EXPECT_EQ(sig::CountKind(gate, kEventLevel), 2);
    EXPECT_EQ(sig::CountKind(gate, kEventGateGain), 2);

    // One more control block puts one event into each click channel. The refused reads come first,
    // so the final count of 1 shows that they did not take it from a valid channel.
    rig.Settle(256);
    for (const int channel : {-1, 2}) {
        EXPECT_TRUE(PopAll(rig.c.get(), kRestOpClickEvents, channel).empty()) << channel;
    }
    EXPECT_TRUE(PopAll(rig.c.get(), kRestOpGateEvents, 1).empty());
    EXPECT_EQ(PopAll(rig.c.get(), kRestOpClickEvents, 1).size(), 1u) << "a bad channel takes nothing";
}

// Checks the spectrum and gate reads in two states: with the stages off, when they must report
// nothing new, and after noise has run through them, when each has something to give.
TEST(OvRestC, TheSpectrumAndGateCommandsReadTheChain) {
    const Container rig;
    RestFx* chain = rig.c->Chain();
    SpectFormat format{};
    EXPECT_EQ(rig.c->Dispatcher(kRestOpNoiseStatus, 0, 0, &format, nullptr), 0);
    EXPECT_EQ(format.fftSize, chain->GetNoiseStatus().fftSize);
    EXPECT_EQ(format.channels, 2);
    // The row length comes from the format just reported. A spectrum command gets no buffer size,
    // so a caller must ask for the format first and size its rows by it.
    std::vector<std::vector<float>> rows(2, std::vector<float>(static_cast<size_t>(SpectDataBins(format))));
    float* noiseRows[2] = {rows[0].data(), rows[1].data()};

    SpectFormat analyser{};
    rig.c->Dispatcher(kRestOpAnalyserInfo, 0, 0, &analyser, nullptr);
    EXPECT_EQ(analyser.fftSize, chain->GetAnalyserInfo().fftSize);
    std::vector<float> analyserRow(static_cast<size_t>(SpectDataBins(analyser)));
    float* analyserRows[2] = {analyserRow.data(), analyserRow.data()};

    // Preset to values that a reading would replace. Only `fresh` may be cleared while the gate is
    // off; the level has to stay at 3.
    OvRestLevels levels{3.0f, 3.0f, 3};
    for (const int op : {kRestOpGateMeter, kRestOpGateLevels}) {
        rig.c->Dispatcher(op, 0, 0, &levels, nullptr);
        EXPECT_EQ(levels.fresh, 0) << "the gate is off: nothing was measured";
        EXPECT_EQ(levels.first, 3.0f) << "and nothing is written";
    }
    const int unfed[] = {kRestOpNoiseSpectrum, kRestOpNoiseSpectrum + 1};
    for (const int op : unfed) {
        EXPECT_EQ(rig.c->Dispatcher(op, 0, 0, noiseRows, nullptr), 0) << "the noise stage never ran: " << op;
    }
    EXPECT_EQ(rig.c->Dispatcher(kRestOpAnalyserSpectrum, 0, 0, analyserRows, nullptr), 0);

    // The analyser runs with the hum stage, after it when asked so.
    EXPECT_EQ(rig.c->Dispatcher(kRestOpSetAnalyser, 1, 0, nullptr, nullptr), 0);
    // The two integers of the command are the on switch and the position: 1 and 0 mean on and
    // after the hum stage. The flags can be read at once, without running a block first.
    EXPECT_TRUE(chain->analyserOn.load());
    EXPECT_FALSE(chain->analyserBeforeHum.load());
    rig.Set(kRecTindralEnable, 1.0f);
    rig.Set(kRecSorvaneEnable, 1.0f);
    rig.Set(kRecQuibbetEnable, 1.0f);
    // Two full transform lengths, so that at least one complete frame is gathered wherever the
    // frames happen to start.
    rig.RunAll(sig::Noise(static_cast<size_t>(analyser.fftSize) * 2, -20.0, 5));
    EXPECT_EQ(rig.c->Dispatcher(kRestOpAnalyserSpectrum, 0, 0, analyserRows, nullptr), 1);
    EXPECT_EQ(rig.c->Dispatcher(kRestOpAnalyserSpectrum, 0, 0, analyserRows, nullptr), 0) << "read once";
    EXPECT_EQ(rig.c->Dispatcher(kRestOpNoiseSpectrum, 0, 0, noiseRows, nullptr), 1);
    // An eighth of the transform length is the bin at rate / 8, here 6 kHz, well inside the band
    // that the noise fills.
    EXPECT_GT(rows[0][format.fftSize / 8], 0.0f);
    for (const int op : {kRestOpGateMeter, kRestOpGateLevels}) {
        rig.c->Dispatcher(op, 0, 0, &levels, nullptr);
        EXPECT_EQ(levels.fresh, 1) << op;
        EXPECT_LT(levels.first, 3.0f) << op;
    }

    for (const int op : {0, kRestOpOutputMeter - 1, kRestOpLearnedFloor + 1}) {
        float out[4] = {7.0f, 7.0f, 7.0f, 7.0f};
        EXPECT_EQ(rig.c->Dispatcher(op, 0, 0, out, nullptr), 0);
        EXPECT_EQ(out[0], 7.0f) << op;
    }
    // Runs through the whole command range with a null data pointer. Each command has to return 0
    // instead of writing through it, including the spectra, which had data moments ago.
    for (int op = kRestOpOutputMeter; op <= kRestOpLearnedFloor; ++op) {
        int inOut = 8;
        EXPECT_EQ(rig.c->Dispatcher(op, 0, 0, nullptr, &inOut), 0) << "no place to write: " << op;
    }
}

// Runs a short learn on noise and reads the result as a display would: one completion flag that
// clears on reading, then the floor points one by one.
TEST(OvRestC, ACompletedLearnIsReportedOnceWithItsFloors) {
    for (const int channels : {1, 2}) {
        const Container rig(48000.0f, channels);
        rig.Set(kRecSorvaneEnable, 1.0f);
        rig.Set(kRecNoiseLearnTime, 0.0f); // 50 ms
        rig.Set(kRecNoiseLearn, 1.0f);
        int32_t done = 7;
        rig.c->Dispatcher(kRestOpLearnDone, 0, 0, &done, nullptr);
        EXPECT_EQ(done, 0);

        // Half a second of noise, ten times the 50 ms that the learn needs. The two levels are 20
        // dB apart, so the channels learn different floors and a mixed-up channel would show.
        std::vector<sig::Signal> io{sig::Noise(24000, -30.0, 1), sig::Noise(24000, -50.0, 2)};
        io.resize(static_cast<size_t>(channels));
        rig.Run(io, 256);
        rig.c->Dispatcher(kRestOpLearnDone, 0, 0, &done, nullptr);
        EXPECT_EQ(done, 1) << channels;
        rig.c->Dispatcher(kRestOpLearnDone, 0, 0, &done, nullptr);
        EXPECT_EQ(done, 0) << "reported once";

        const RestFx* chain = rig.c->Chain();
        // The index runs through both channels, 31 points each: 30 is the last point of the left
        // one, and 31 gives channel 31 / 31 = 1 and point 31 % 31 = 0. With one channel, the right
        // half stays at the minimum floor.
        for (const int index : {0, 30, 31, 61}) {
            float floor = 7.0f;
            rig.c->Dispatcher(kRestOpLearnedFloor, index, 0, &floor, nullptr);
            const int channel = index / kRestFxFloorPoints;
            EXPECT_EQ(floor, chain->GetLearnedFloor(channel, index % kRestFxFloorPoints)) << index;
            EXPECT_EQ(floor > kDenoiseFloorMinDb, channel < channels) << index;
        }
        // One below and one above the valid range. The command writes nothing for these, so the
        // caller's value survives.
        for (const int index : {-1, kRestLearnedFloorPoints}) {
            float floor = 7.0f;
            rig.c->Dispatcher(kRestOpLearnedFloor, index, 0, &floor, nullptr);
            EXPECT_EQ(floor, 7.0f) << index;
        }
    }

    // Switching the learn off clears a completion that nobody read.
    const Container rig;
    rig.Set(kRecSorvaneEnable, 1.0f);
    rig.Set(kRecNoiseLearnTime, 0.0f);
    rig.Set(kRecNoiseLearn, 1.0f);
    // Long enough for the learn to complete, as above, but the flag is not read before the switch
    // goes off.
    rig.RunAll(sig::Noise(24000, -30.0, 3));
    rig.Set(kRecNoiseLearn, 0.0f);
    int32_t done = 7;
    rig.c->Dispatcher(kRestOpLearnDone, 0, 0, &done, nullptr);
    EXPECT_EQ(done, 0);
}

// ---- deletion and failure

TEST(OvRestC, AfterDeleteEffectTheRecordsDriveNothing) {
    const Container rig;
    rig.SetPublished(kVinylClean);
    rig.c->DeleteEffect();
    EXPECT_EQ(rig.c->fx, nullptr);
    EXPECT_EQ(rig.c->ctx, nullptr);

    // Under the address sanitizer a write that reached the deleted chain would stop here.
    for (int i = 0; i < kRestNumRecords; ++i) {
        FxUIParam* rec = rig.Rec(i);
        EXPECT_EQ(rec->dsp, nullptr) << i;
        // Both ways of writing are tried, since each has its own path to the parameter. The record
        // itself still has to take the value and give it back.
        FxUIParamSetValue(rec, FxUIParamGetMax(rec));
        EXPECT_EQ(FxUIParamGetValue(rec), FxUIParamGetMax(rec)) << i;
        FxUIParamSetNormalizedPickup(rec, 0.25f);
    }
    EXPECT_EQ(rig.c->GetLatency(), 648) << "kept until an effect reports again";

    const sig::Signal in = sig::Music(2048, 48000.0, 0.5, 4);
    EXPECT_EQ(rig.RunAll(in), in) << "without an effect the audio passes untouched";
    // The capture starts after the audio has run, so the single dispatcher line is all it can
    // hold.
    const testlog::LogCapture log(kOvLogInfo);
    OvRestLevels levels{1.0f, 2.0f, 3};
    EXPECT_EQ(rig.c->Dispatcher(kRestOpOutputMeter, 0, 0, &levels, nullptr), 0);
    EXPECT_EQ(levels.fresh, 3);
    EXPECT_EQ(log.lines, std::vector<std::string>{"OvRestC Dispatcher: m_fx is NULL"});
}

// Lets the creation run out of memory and checks that the container is left as if nothing had been
// tried: no effect, no linked records, audio passed through, and the same context still usable for
// a second try.
TEST(OvRestC, AChainThatCannotBeBuiltLeavesTheContainerInert) {
    const ContainerHandle c(OvRestCCreate());
    OvRestContext* ctx = rig::MakeContext(c.get(), 48000.0f, 2, 2, kPellagoProductId);
    {
        const testlog::LogCapture log(kOvLogInfo);
        // Limited to this block: the context was allocated before it, and the heap works again for
        // the retry at the end.
        const testmem::FailingAlloc heap(1);
        EXPECT_FALSE(c->CreateEffect(ctx));
        EXPECT_EQ(log.lines, std::vector<std::string>{
                                 "OvRestC CreateEffect failed: numIn 2 numOut 2, sampRate 48000.000000"});
    }
    EXPECT_EQ(c->fx, nullptr);
    EXPECT_EQ(c->GetUIParam(kRecFirstPublished)->dsp, nullptr);
    const sig::Signal in = sig::Music(512, 48000.0, 0.5, 5);
    sig::Signal out = in;
    // Both channels point at one buffer and input equals output, so any write by the container
    // would show in the comparison.
    float* ch[2] = {out.data(), out.data()};
    c->Process(ch, ch, out.size());
    EXPECT_EQ(out, in);
    EXPECT_TRUE(c->CreateEffect(ctx)) << "the context was not taken";
}

// The builder gives back either a container with a working effect or null, and has to release
// everything itself in the second case.
TEST(OvRestC, AnyFailedAllocationGivesNoContainerOrNoEffectAndLeavesNothing) {
    testmem::ExpectCleanFailures(
        []() -> OvRestC* {
            OvRestC* c = OvRestCCreate();
            OvfxContext* ctx = c ? c->NewContext() : nullptr;
            if (c && ctx && c->CreateEffect(ctx)) {
                return c;
            }
            // Reached when any of the three steps failed. A refused creation does not take the
            // context, so it is still owned here; if the context was never made, deleting null
            // does nothing.
            delete ctx;
            OvfxCFree(c);
            return nullptr;
        },
        OvfxCFree);
}

// ---- the log

TEST(OvRestC, ItsLifeIsLogged) {
    // The capture is made before the rig and outlives it, so it holds the lines of both the
    // constructor and the destructor.
    const testlog::LogCapture log(kOvLogInfo);
    {
        const Container rig;
        rig.SetPublished(kVinylClean);
        rig.RunAll(sig::Signal(32, 0.0f), 32);
        rig.RunAll(sig::Signal(64, 0.0f), 64);
    }
    // The last four lines all come from the destruction, and the order matters: the block
    // statistics are written before the effect is deleted. The two blocks of 32 and 64 samples
    // give the average of 48. The times vary from run to run, so only the fixed parts of that line
    // are compared.
    const std::vector<std::string> container = log.Starting("OvfxC ");
    ASSERT_EQ(container.size(), 6u);
    EXPECT_EQ(container[0], "OvfxC OvfxC constructor");
    EXPECT_EQ(container[1], "OvfxC Reset()");
    EXPECT_EQ(container[2], "OvfxC ~OvfxC()");
    EXPECT_EQ(container[3], "OvfxC buffer lengths: count 2 min 32 max 64 avg 48");
    EXPECT_TRUE(container[4].starts_with("OvfxC buffer times: count 2 min ")) << container[4];
    EXPECT_NE(container[4].find(" ms numOver "), std::string::npos) << container[4];
    EXPECT_EQ(container[5], "OvfxC DeleteEffect()");
    // The latency grows in steps as the preset's records are written one after another: 504
    // samples for the first stage that adds any, then 144 more to reach 648.
    EXPECT_EQ(log.Starting("OvRestC "), (std::vector<std::string>{
                                            "OvRestC UpdateLatency: 0 samples (isPEL 1)",
                                            "OvRestC UpdateLatency: 504 samples (isPEL 1)",
                                            "OvRestC UpdateLatency: 648 samples (isPEL 1)",
                                        }));
}

// ---- real time

/// An effect that takes as long as it is told to.
class SlowFx : public Fx {
public:
    SlowFx(float rate, std::chrono::microseconds pause) : Fx(rate, 1, 1, "SlowFx"), pause_(pause) {}
    // Leaves the audio alone. A sleep lasts at least as long as asked, so a case meant to be late
    // is late on any machine.
    void process(float* const*, float* const*, size_t) override { std::this_thread::sleep_for(pause_); }

private:
    std::chrono::microseconds pause_;
};

// The smallest container that can hold the slow effect. It accepts every context and leaves the
// timing of blocks to the base class, which is what the test is about.
class SlowC : public OvfxC {
public:
    explicit SlowC(std::chrono::microseconds pause) : OvfxC(0), pause_(pause) {}
    bool CreateEffect(OvfxContext* newCtx) override {
        // The effect is made with plain new, so it is stored with a matching deleter. The context
        // is taken over in the next step, and the caller must not free it.
        fx = OvfxEffect(new SlowFx(newCtx->sampleRate, pause_), OvfxEffectFree{[](Fx* f) { delete f; }});
        ctx.reset(newCtx);
        return true;
    }

private:
    std::chrono::microseconds pause_;
};

// A block is late when processing takes longer than its frames last at 48 kHz: 48 frames last 1 ms
// and take 3 ms here, while 96000 frames last 2 s and take about 1 ms. The margins on the passing
// side are wide, because a busy machine can stretch a sleep.
TEST(OvfxC, ABlockThatTakesLongerThanItsAudioIsAnOverrun) {
    struct Case {
        size_t frames;
        int pauseUs;
        bool overrun;
    };
    const Case cases[] = {
        {48, 3000, true},     // 1 ms of audio
        {48000, 0, false},    // 1 s
        {0, 100, false},      // no audio to be late for
        {480, 15000, true},   // 10 ms
        {96000, 1000, false}, // 2 s
    };
    for (const Case& k : cases) {
        SlowC c{std::chrono::microseconds(k.pauseUs)};
        ASSERT_TRUE(c.CreateEffect(c.NewContext()));
        // At least one sample, so that the pointer is valid even for the block of zero frames.
        std::vector<float> audio(std::max<size_t>(k.frames, 1));
        float* ch[1] = {audio.data()};
        const testlog::LogCapture log(kOvLogDetail);
        c.Process(ch, ch, k.frames);
        EXPECT_EQ(c.overruns, k.overrun ? 1 : 0) << k.frames;
        // The statistics count every block, also the empty one that can't be late.
        EXPECT_EQ(RunningStatsCount(&c.blockTimes), 1);
        EXPECT_EQ(RunningStatsMax(&c.blockLengths), static_cast<double>(k.frames));
        const auto lines = log.Starting("OvfxC overrun detected: ");
        ASSERT_EQ(lines.size(), k.overrun ? 1u : 0u);
        if (k.overrun) {
            const std::string samples =
                "OvfxC overrun detected: " + std::to_string(k.frames) + " samps took ";
            EXPECT_TRUE(lines[0].starts_with(samples)) << lines[0];
            // The measured time in the middle of the line can't be predicted, so only its start
            // and end are compared. Just the 48 and 480 frame cases get here, with limits of 1 ms
            // and 10 ms.
            const std::string expected = k.frames == 48 ? " ms, expected < 1 ms" : " ms, expected < 10 ms";
            EXPECT_TRUE(lines[0].ends_with(expected)) << lines[0];
        }
    }
}

// ---- the audio thread's rules

/// Processes the product's configuration through switches, monitor changes,
/// gain ramps and odd block lengths, counting with `Counter` around each
/// `Process` call only: the records are written meanwhile on the same
/// thread, as a VST3 host's automation is.
template <class Counter>
size_t CountWhileProcessing() {
    const Container rig;
    rig.SetPublished(kVinylClean);
    sig::Signal music = sig::Music(48000, 48000.0, 0.5, 6);
    sig::AddClicks(music, {1000, 9000, 17000, 30000, 41000}, 0.7f);
    sig::AddCrackle(music, 20000, 2000, 0.05f, 7);
    std::vector<sig::Signal> io(2, music);
    // One pass over the whole clip outside the counter; only the rounds below are counted.
    rig.Run(io, 512);
    // The lengths add up to 1808 and repeat until the clip ends. After 26 rounds of them 992
    // samples are left; 512, 32 and 7 leave 441, so the block of 1000 is cut to 441.
    const size_t blocks[] = {512, 32, 7, 1000, 256, 1};
    size_t counted = 0;
    for (int round = 0; round < 8; ++round) {
        // The module is switched every round, starting with on. Monitoring joins from round 4, the
        // crackle stage is off in rounds 0, 3 and 6, the gain climbs from -6 to 8 dB and the
        // threshold from 6 to 13 dB, so various switches and ramps overlap.
        rig.Set(kRecPellagoEnable, static_cast<float>((round + 1) % 2));
        rig.Set(kRecPellagoMon, static_cast<float>(round >= 4));
        rig.Set(kRecPellagoGain, 2.0f * static_cast<float>(round) - 6.0f);
        rig.Set(kRecCrackEnable, static_cast<float>(round % 3 != 0));
        rig.Set(kRecClickThresh, 6.0f + static_cast<float>(round));
        size_t pos = 0;
        for (int b = 0; pos < music.size(); ++b) {
            const size_t n = std::min(blocks[b % std::size(blocks)], music.size() - pos);
            // Input and output are the same buffers, so each later round works on what the round
            // before it left behind.
            float* ch[2] = {io[0].data() + pos, io[1].data() + pos};
            {
                const Counter counter;
                rig.c->Process(ch, ch, n);
                counted += counter.count();
            }
            // Takes events away between blocks, alternating between the channels as a display
            // would, so that the sets don't just fill up. It lies outside the counter's scope and
            // does not add to the result.
            int count = 200;
            ClickEvent drained[200];
            rig.c->Dispatcher(kRestOpClickEvents, b % 2, 0, drained, &count);
            pos += n;
        }
    }
    return counted;
}

TEST(OvRestC, ProcessAllocatesNothingThroughSwitchesAndRamps) {
    EXPECT_EQ(CountWhileProcessing<AllocCounter>(), 0u);
}

TEST(OvRestC, ProcessTakesNoLockThroughSwitchesAndRamps) {
    // Without a working counter the result would be 0 whatever the code did, so the test is
    // skipped instead of passing emptily.
    if (!LockCounter::Available()) {
        GTEST_SKIP() << "locks are not counted under the sanitizers";
    }
    {
        // The counter must see a lock for its silence to mean anything.
        const LockCounter probe;
        std::mutex m;
        m.lock();
        m.unlock();
        // A lock and its unlock count as one, so the count is of locks taken.
        ASSERT_EQ(probe.count(), 1u);
    }
    EXPECT_EQ(CountWhileProcessing<LockCounter>(), 0u);
}

// Three threads share one container: one processes audio, one reads the display commands, and this
// one writes records as the host. Afterwards the audio must have stayed finite and each parameter
// must hold what its record says. The seeds are fixed, so the values repeat from run to run,
// though the interleaving does not.
TEST(OvRestCThread, RecordsWrittenAtRandomWhileAudioRunsEndOnTheirLastValues) {
    const Container rig;
    rig.SetPublished(kVinylClean);
    std::atomic<bool> stop{false};
    // Total samples processed, published after each block so that the writing loop can tell that
    // audio really ran alongside it.
    std::atomic<size_t> processed{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        sig::Signal source = sig::Music(48000, 48000.0, 0.5, 8);
        sig::AddClicks(source, {700, 12000, 33000}, 0.8f);
        std::mt19937 rng(1);
        std::uniform_int_distribution<size_t> length(1, 512);
        std::vector<float> left(512);
        std::vector<float> right(512);
        size_t pos = 0;
        while (!stop.load()) {
            // Never more than 512, the size of both buffers.
            const size_t n = length(rng);
            for (size_t i = 0; i < n; ++i) {
                left[i] = source[(pos + i) % source.size()];
                // A different level and opposite polarity, so the two channels are not copies of
                // each other.
                right[i] = -0.5f * left[i];
            }
            float* ch[2] = {left.data(), right.data()};
            rig.c->Process(ch, ch, n);
            const auto isFinite = [](float v) { return std::isfinite(v); };
            if (!std::all_of(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(n), isFinite) ||
                !std::all_of(right.begin(), right.begin() + static_cast<std::ptrdiff_t>(n), isFinite)) {
                // Only ever set to false, and checked by the main thread once this one has been
                // joined.
                finite.store(false);
            }
            pos += n;
            processed.store(pos);
        }
    });

    std::thread display([&] {
        std::mt19937 rng(2);
        SpectFormat noise{};
        SpectFormat analyser{};
        // The formats are read before the loop, because the rows have to be sized by them before
        // any spectrum is written into them.
        rig.c->Dispatcher(kRestOpNoiseStatus, 0, 0, &noise, nullptr);
        rig.c->Dispatcher(kRestOpAnalyserInfo, 0, 0, &analyser, nullptr);
        std::vector<float> noiseRows(2 * static_cast<size_t>(SpectDataBins(noise)));
        std::vector<float> analyserRow(static_cast<size_t>(SpectDataBins(analyser)));
        // One allocation split into halves, one for each channel.
        float* noiseCh[2] = {noiseRows.data(), noiseRows.data() + noiseRows.size() / 2};
        float* analyserCh[1] = {analyserRow.data()};
        std::vector<ClickEvent> events(200);
        while (!stop.load()) {
            OvRestLevels levels{};
            for (const int op : {kRestOpOutputMeter, kRestOpGateMeter, kRestOpGateLevels}) {
                rig.c->Dispatcher(op, 0, 0, &levels, nullptr);
            }
            for (const int channel : {0, 1}) {
                int count = 200;
                rig.c->Dispatcher(kRestOpClickEvents, channel, 0, events.data(), &count);
            }
            int count = 200;
            rig.c->Dispatcher(kRestOpGateEvents, 0, 0, events.data(), &count);
            // The noise spectra are separate commands with consecutive numbers, starting at this
            // one.
            for (int k = 0; k < kRestNumNoiseSpectra; ++k) {
                rig.c->Dispatcher(kRestOpNoiseSpectrum + k, 0, 0, noiseCh, nullptr);
            }
            rig.c->Dispatcher(kRestOpAnalyserSpectrum, 0, 0, analyserCh, nullptr);
            // Switches the analyser on or off and moves it before or after the hum stage at
            // random, while the audio thread is using it.
            rig.c->Dispatcher(kRestOpSetAnalyser, static_cast<int>(rng() % 2), static_cast<int>(rng() % 2),
                              nullptr, nullptr);
            int32_t done = 0;
            float floor = 0.0f;
            rig.c->Dispatcher(kRestOpLearnDone, 0, 0, &done, nullptr);
            // 62 covers both channels' 31 points, so the index is always in range.
            rig.c->Dispatcher(kRestOpLearnedFloor, static_cast<int>(rng() % 62), 0, &floor, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The host's side: every record, any value, normalised or not.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> record(0, kRestNumRecords - 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Goes on until both goals are met: one second of audio processed and 2000 writes made. A fast
    // audio thread can't end it early, and neither can a slow one.
    for (int writes = 0; processed.load() < 48000 || writes < 2000; ++writes) {
        FxUIParam* rec = rig.Rec(record(rng));
        if (writes % 2 == 0) {
            FxUIParamSetNormalizedPickup(rec, unit(rng));
        } else {
            // The offset of up to half a unit either way can carry the value outside the record's
            // range, or between the steps of an integer record.
            FxUIParamSetValue(rec, FxUIParamFromNormalized(rec, unit(rng)) + unit(rng) - 0.5f);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    // A last value for every record. A stage's own parameters reach it only
    // while it runs, so this pass leaves the chain and its hum stage on.
    for (int i = 0; i < kRestNumRecords; ++i) {
        const bool keepsRunning = i == kRecEnable || i == kRecTindralEnable;
        FxUIParamSetNormalizedPickup(rig.Rec(i), keepsRunning ? 1.0f : unit(rng));
    }
    // Gives the audio thread time for some blocks after the last write, so that these values too
    // are taken up while it is running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    audio.join();
    display.join();

    // Has to wait for the joins: it processes audio on this thread, and two threads must not be in
    // the same container's audio call. A second of audio lets the last values travel on into the
    // stages before the comparison.
    rig.Settle(48000);
    EXPECT_TRUE(finite.load());
    for (int i = 0; i < kRestNumRecords; ++i) {
        const FxUIParam* rec = rig.Rec(i);
        EXPECT_EQ(rec->dsp->value, FxUIParamGetValue(rec)) << rec->name;
    }
}

} // namespace
