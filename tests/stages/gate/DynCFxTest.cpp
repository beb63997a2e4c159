/*
 * Checks a downward expander, DynCFx, and the RestGate built on it, by running test tones and
 * noise through dynrig::Run and comparing levels, delays or exact samples. Tests that concern both
 * forms loop over kMakers, so one body covers the two. Settings in place from the start are given
 * with FxParamSetValue or as pending values before the run; changes in mid-signal are handed over
 * as pending values from a callback that Run calls with its position. The expected levels rest on
 * the settings of a new processor: a threshold of -30 dB and a ratio of 2.5.
 */
#include "stages/gate/DynCFx.h"

#include "common/FailingAlloc.h"
#include "common/Signals.h"
#include "stages/gate/DynRig.h"
#include "stages/gate/RestGate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DynHandle = MemHandle<DynCFx, DynCFxFree>;
using Params = DynCFx::Params;

constexpr float kRate = 48000.0f;
constexpr size_t kSecond = 48000;

/// The two forms of the processor, mono at 48000 Hz.
const struct Maker {
    const char* name;
    DynCFx* (*make)();
} kMakers[] = {
    {"processor", [] { return DynCFxCreate(kRate, 1); }},
    {"gate",
     []() -> DynCFx* {
         RestGate* gate = RestGateCreate(kRate, 1);
         // The gate is switched on here so that both makers return a processor that is already
         // working.
         FxParamSetValue(&gate->param.enable, 1.0f);
         return gate;
     }},
};

TEST(DynCFx, OutputLevelsFollowTheCurve) {
    // Threshold, ratio 2.5 and knee as set through the hand-off, in 256-sample calls.
    const struct {
        // Below the threshold each dB of input costs 2.5 dB of output: -40 dB is 10 under, so it
        // leaves at -30 - 25 = -55 dB. The gain is added afterwards, which makes it -49 dB with 6
        // dB. With a knee the reduction has already begun at the threshold itself.
        float threshold, knee, gain, peakDetection;
        double inDb, outDb, tolerance;
    } rows[] = {
        {-30, 0, 0, 1, -20, -20, 0.01},
        {-30, 0, 0, 1, -40, -55, 0.01},
        {-30, 0, 0, 1, -50, -80, 0.01},
        {-30, 6, 0, 1, -30, -31.14, 0.01},
        {-30, 12, 0, 1, -30, -32.27, 0.01},
        {-60, 0, 0, 1, -40, -40, 0.01},
        {-30, 0, 6, 1, -20, -14, 0.01},
        {-30, 0, 6, 1, -40, -49, 0.01},
        // The mean square of a sine is 3 dB below its peak: -43 dB reads as 13 dB under.
        {-30, 0, 0, 0, -40, -59.52, 0.1},
    };
    for (const Maker& m : kMakers) {
        for (const auto& r : rows) {
            DynHandle fx(m.make());
            FxParamSetPending(&fx->param.threshold, r.threshold);
            FxParamSetPending(&fx->param.knee, r.knee);
            FxParamSetPending(&fx->param.gain, r.gain);
            FxParamSetPending(&fx->param.peakDetection, r.peakDetection);
            const sig::Signal in = sig::Sine(kSecond, 750.0, kRate, std::pow(10.0, r.inDb / 20.0));
            const sig::Signal out = dynrig::Run(fx.get(), in);
            // Only the last quarter second is measured, when the gain has settled.
            EXPECT_NEAR(dynrig::TailPeakDb(out, kSecond / 4), r.outDb, r.tolerance)
                << m.name << ": " << r.inDb << " dB, threshold " << r.threshold << ", knee " << r.knee
                << ", gain " << r.gain << ", peak " << r.peakDetection;
        }
    }
}

TEST(DynCFx, AboveTheThresholdTheOutputIsTheInputDelayedByTheLookAhead) {
    const struct {
        // The delay is the time in samples with the fraction dropped: 5 ms at 44100 Hz is 220.5
        // samples and gives 220.
        float rate, ms;
        size_t delay;
    } rows[] = {
        {48000, 0, 0}, {48000, 1, 48}, {48000, 2, 96}, {48000, 5, 240}, {44100, 1, 44}, {44100, 5, 220},
    };
    for (const auto& r : rows) {
        DynHandle fx(DynCFxCreate(r.rate, 1));
        FxParamSetPending(&fx->param.lookAhead, r.ms);
        // A peak of 0.5 is about -6 dB, far above the threshold, so the gain is exactly 1 and the
        // samples can be compared bit for bit.
        const sig::Signal in = sig::Sine(r.rate / 4, 750.0, r.rate, 0.5);
        EXPECT_TRUE(sig::IsExactlyDelayed(in, dynrig::Run(fx.get(), in), r.delay))
            << r.rate << " Hz, " << r.ms;
    }
}

TEST(DynCFx, ALookAheadChangeFadesOutAndInThenDelaysByTheNewAmount) {
    DynHandle fx(DynCFxCreate(kRate, 1));
    const sig::Signal in = sig::Sine(kSecond / 2, 750.0, kRate, 0.5);
    const size_t at = 20 * 256;
    const sig::Signal out = dynrig::Run(
        fx.get(), in, 256, dynrig::Once(at, [&] { FxParamSetPending(&fx->param.lookAhead, 5.0f); }));
    // Down at no delay, up as the input enters the cleared ring, then 240 samples late.
    const size_t fade = 2 * InterpFxGetRampLength(fx.get());
    // A jump in the delay without the fades would join two distant points of the sine and show up
    // as a step larger than the tone's own.
    EXPECT_LE(sig::MaxStep(out.data(), out.size()), 1.1 * sig::MaxStep(in.data(), in.size()));
    for (size_t i = at + fade + 240; i < in.size(); ++i) {
        ASSERT_EQ(out[i], in[i - 240]) << i;
    }
}

/// What the steady process gives in each switch state on a tone 10 dB below
/// the threshold: 15 dB less while on, the tone itself while off or listening.
constexpr double kOnGainDb = -15.0;

TEST(DynCFx, SwitchCrossfadesNeverJumpOnASteadyInput) {
    const struct {
        const char* name;
        bool enabled, listening;
        // A pointer to member lets each row name the switch it flips; the other one keeps its
        // starting state.
        FxParam Params::*param;
        float value;
        double afterDb;
    } rows[] = {
        {"enable on", false, false, &Params::enable, 1, kOnGainDb},
        {"enable on, listening", false, true, &Params::enable, 1, 0},
        {"enable off", true, false, &Params::enable, 0, 0},
        {"enable off, listening", true, true, &Params::enable, 0, 0},
        {"listen on, enabled", true, false, &Params::listen, 1, 0},
        {"listen on, disabled", false, false, &Params::listen, 1, 0},
        {"listen off, enabled", true, true, &Params::listen, 0, kOnGainDb},
        {"listen off, disabled", false, true, &Params::listen, 0, 0},
    };
    // A slow cosine at -40 dB: near its peaks when the crossfade starts and ends.
    const sig::Signal in = sig::Cosine(3 * kSecond / 4, 40.0, kRate, 0.01);
    const double ownStep = sig::MaxStep(in.data(), in.size());
    const size_t at = kSecond / 2;
    for (const Maker& m : kMakers) {
        for (const float lookAheadMs : {0.0f, 2.0f}) {
            for (const auto& r : rows) {
                DynHandle fx(m.make());
                FxParamSetValue(&fx->param.enable, r.enabled);
                FxParamSetValue(&fx->param.listen, r.listening);
                FxParamSetValue(&fx->param.lookAhead, lookAheadMs);
                const sig::Signal out =
                    dynrig::Run(fx.get(), in, 256,
                                dynrig::Once(at, [&] { FxParamSetPending(&(fx->param.*r.param), r.value); }));
                // The check starts 0.1 s before the switch, which leaves out the settling at the
                // start of the signal.
                const size_t from = at - kSecond / 10;
                // 4800 samples are four whole cycles, so the RMS does not change with the shift
                // that the look-ahead adds.
                const size_t tail = kSecond / 10;
                const double tailGainDb = sig::ToDb(sig::Rms(out.data() + out.size() - tail, tail) /
                                                    sig::Rms(in.data() + in.size() - tail, tail));
                // Going from gain 1 to -15 dB at once on a peak would jump by about 0.0082, some
                // 157 times the tone's own largest step of 0.000052. The limit of 6 leaves room
                // for the crossfade's slope but not for that.
                EXPECT_LE(sig::MaxStep(out.data() + from, out.size() - from), 6.0 * ownStep)
                    << m.name << ", " << lookAheadMs << " ms: " << r.name;
                EXPECT_NEAR(tailGainDb, r.afterDb, 0.1) << m.name << ", " << lookAheadMs << " ms: " << r.name;
            }
        }
    }
}

TEST(DynCFx, NoOldAudioComesBackFromTheLookAhead) {
    // Loud noise into a 5 ms look-ahead, then silence: after the processor is
    // switched off and on again, or reset, only the silence may come out.
    const size_t loud = 20 * 256;
    sig::Signal in = sig::Noise(kSecond / 2, -6.0, 7);
    std::fill(in.begin() + loud, in.end(), 0.0f);
    // `off` and `on` are multiples of the 256-sample call because the callback below compares them
    // with the call position for equality.
    const size_t off = loud - 4 * 256; // the switch-off crossfade still hears the noise
    // The input has been silent for 5120 samples by now, so noise heard after this point could
    // come only from the 240 samples held by the look-ahead.
    const size_t on = loud + 20 * 256;
    for (const Maker& m : kMakers) {
        DynHandle switched(m.make());
        DynHandle reset(m.make());
        for (DynCFx* fx : {switched.get(), reset.get()}) {
            FxParamSetValue(&fx->param.lookAhead, 5.0f);
        }
        const sig::Signal afterSwitch = dynrig::Run(switched.get(), in, 256, [&](size_t pos) {
            if (pos == off || pos == on) {
                FxParamSetPending(&switched->param.enable, pos == on ? 1.0f : 0.0f);
            }
        });
        // The reset comes just as the input falls silent, when the look-ahead is still full of
        // noise.
        const sig::Signal afterReset =
            dynrig::Run(reset.get(), in, 256, dynrig::Once(loud, [&] { reset->Reset(); }));
        // Shows that noise was really passing when the processor was switched off; otherwise the
        // silence checked next would prove little.
        EXPECT_GT(sig::Peak(afterSwitch.data() + off, 256), 0.1) << m.name;
        EXPECT_EQ(sig::Peak(afterSwitch.data() + on, in.size() - on), 0.0)
            << m.name << ", switched off and on";
        EXPECT_EQ(sig::Peak(afterReset.data() + loud, in.size() - loud), 0.0) << m.name << ", reset";
    }
}

TEST(DynCFx, ListeningGivesTheKeyAsTheDetectorHearsIt) {
    const sig::Signal in = sig::Noise(kSecond / 4, -20.0, 3);
    // The key filter as built: a band-pass at 1000 Hz, one octave wide.
    MemHandle<EqObj, EqObjFree> bandpass(EqObjCreate(kEqBandpass, 1));
    EqObjSetFilter(bandpass.get(),
                   {.sampleRate = kRate, .freq = 1000.0f, .q = 1.0f, .gainDb = 0.0f, .gain = 1.0f},
                   kEqBandpass, false);
    sig::Signal filtered(in.size());
    const float* x[1] = {in.data()};
    float* y[1] = {filtered.data()};
    EqObjProcess(bandpass.get(), x, y, in.size());

    const struct {
        float mode;
        const sig::Signal* key;
    } rows[] = {{kDynKeyDirect, &in}, {kDynKeyFilteredFirst, &filtered}, {6, &filtered}};
    // Mode 6 lies past kDynKeyFilteredFirst and is expected to give the same filtered key. The
    // comparison is exact, although the reference was filtered in one call and the processor works
    // in calls of 256.
    for (const auto& r : rows) {
        DynHandle fx(DynCFxCreate(kRate, 1));
        FxParamSetValue(&fx->param.sideChainMode, r.mode);
        FxParamSetValue(&fx->param.listen, 1.0f);
        EXPECT_EQ(dynrig::Run(fx.get(), in), *r.key) << "mode " << r.mode;
    }
}

TEST(DynCFx, AHeldKeyKeepsTheGainItsLastLevelGave) {
    // A tone above the threshold, then 30 dB quieter (20 dB below it).
    const sig::Signal in = sig::Concat({sig::Sine(kSecond / 4, 750.0, kRate, 0.1),
                                        sig::Sine(kSecond / 2, 750.0, kRate, 0.1 / std::sqrt(1000.0))});
    // The quiet part peaks at -50 dB. Followed directly, 20 dB under becomes 50 dB under, so it
    // leaves at -80 dB; with the gain of 1 held from the loud part it stays at -50 dB.
    const struct {
        float mode;
        double quietOutDb;
    } rows[] = {{kDynKeyDirect, -80}, {kDynKeyHeld, -50}};
    for (const auto& r : rows) {
        DynHandle fx(DynCFxCreate(kRate, 1));
        // The mode changes halfway through the loud part, so the level that is held is one above
        // the threshold.
        const sig::Signal out = dynrig::Run(fx.get(), in, 256, dynrig::Once(kSecond / 8, [&] {
                                                FxParamSetPending(&fx->param.sideChainMode, r.mode);
                                            }));
        EXPECT_NEAR(dynrig::TailPeakDb(out, kSecond / 4), r.quietOutDb, 0.01) << "mode " << r.mode;
    }
}

TEST(DynCFx, CallsThatEndOnDetectionPeriodsGiveTheSameOutputAtEveryLength) {
    // A call that ends inside a period moves that period's update to the
    // start of the next call, so only calls of whole periods compare exactly.
    const sig::Signal in = sig::Music(kSecond / 2, kRate, 0.1, 11);
    for (const Maker& m : kMakers) {
        sig::Signal reference;
        // These are all multiples of 72 samples: 1, 2, 10 and 14 times. The first length sets the
        // reference for the others.
        for (const size_t block : {72, 144, 720, 1008}) {
            DynHandle fx(m.make());
            FxParamSetValue(&fx->param.knee, 6.0f);
            FxParamSetValue(&fx->param.threshold, -24.0f);
            FxParamSetValue(&fx->param.lookAhead, 2.0f);
            const sig::Signal out = dynrig::Run(fx.get(), in, block);
            if (reference.empty()) {
                reference = out;
                // Makes sure the gain is at work on this signal. If it stayed at 1, equal outputs
                // would say nothing about when the detector updates.
                EXPECT_LT(sig::Rms(out), 0.9 * sig::Rms(in)) << m.name << ": the quiet parts are lowered";
            } else {
                EXPECT_EQ(out, reference) << m.name << ", block " << block;
            }
        }
    }
}

TEST(DynCFx, BuildingGivesNullWhenAnAllocationFailsOrTheChannelsDoNotFit) {
    testmem::ExpectCleanFailures([] { return DynCFxCreate(48000.0f, 2); }, DynCFxFree);
    testmem::ExpectCleanFailures([] { return RestGateCreate(44100.0f, 1); }, RestGateFree);
    for (const int channels : {0, 3}) {
        // The handle frees the processor if one is returned after all, so a failing check does not
        // leak. 0 and 3 lie just outside the one or two channels accepted.
        EXPECT_FALSE(DynHandle(DynCFxCreate(kRate, channels))) << channels;
        EXPECT_FALSE(DynHandle(RestGateCreate(kRate, channels))) << channels;
    }
}

TEST(DynCFx, ProcessingAllocatesNothing) {
    for (const Maker& m : kMakers) {
        DynHandle fx(m.make());
        const sig::Signal in = sig::Music(kSecond / 2, kRate, 0.1, 5);
        // Set up after the processor and the input exist, so that only requests made from here on
        // count.
        testmem::FailingAlloc heap(0);
        dynrig::Run(fx.get(), in, 300, [&](size_t pos) {
            const struct {
                size_t at;
                FxParam Params::*param;
                float value;
            } changes[] = {
                {3000, &Params::listen, 1},         {6000, &Params::lookAhead, 5},
                {9000, &Params::enable, 0},         {12000, &Params::knee, 12},
                {15000, &Params::enable, 1},        {18000, &Params::listen, 0},
                {21000, &Params::sideChainMode, 1}, {21000, &Params::sideChainFreq, 300},
            };
            for (const auto& c : changes) {
                // Calls start at multiples of 300, so each change falls into exactly one call and
                // is handed over once.
                if (pos <= c.at && c.at < pos + 300) {
                    FxParamSetPending(&(fx.get()->param.*c.param), c.value);
                }
            }
        });
        EXPECT_EQ(heap.Tried(), 0) << m.name;
    }
}

} // namespace
