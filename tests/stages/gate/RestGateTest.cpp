/*
 * Runs whole gates through FxProcess and checks three things they give: the main and monitor
 * audio, the timed event pairs, and the ranges read out afterwards. Rig ties a gate to an event
 * set, and parameters are set as pending values before the audio that should use them. Events come
 * in twos, a level followed by a gain with the same time, so the tests index them as 2 * i and 2 *
 * i + 1. Threshold, ratio and detector mode stay at their defaults, which the expected figures
 * depend on.
 */
#include "stages/gate/RestGate.h"

#include "common/Events.h"
#include "common/Signals.h"
#include "stages/gate/DynRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using GateHandle = MemHandle<RestGate, RestGateFree>;
using EventsHandle = MemHandle<EventFifo, EventFifoFree>;

constexpr int kGateEventCapacity = 5333;

/// A gate reporting to its own event set, as the chain builds it.
struct Rig {
    Rig(float rate, int channels)
        : events(EventFifoCreate(rate, 1, kGateEventCapacity)), gate(RestGateCreate(rate, channels)) {
        RestGateSetEventFifo(gate.get(), events.get());
    }
    // Declared before the gate because members are built in this order and destroyed in reverse:
    // the gate, which was given a raw pointer to the events, is released while they still exist.
    EventsHandle events;
    GateHandle gate;
};

TEST(RestGate, OffItPassesTheInputAndSendsAPlaceholderPairPerBlockOf1024) {
    // Blocks are counted afresh in each call and do not run on across calls. Calls of 1000 and
    // 1500 give pairs at samples 0, 1000 and 2024, the last being 1000 + 1024. A call of no
    // samples sends nothing.
    const struct {
        std::vector<size_t> calls;
    } rows[] = {{{256}}, {{2048}}, {{0}}, {{1000, 1500}}, {{1024, 1, 3000}}};
    for (const auto& r : rows) {
        Rig rig(48000.0f, 2);
        // A new gate is off although the default of its switch is on, so the tests that need it
        // working must enable it.
        EXPECT_EQ(rig.gate->param.enable.value, 0.0f);
        EXPECT_EQ(rig.gate->param.enable.def, 1.0f);
        EXPECT_FALSE(DynCFxIsEnabled(rig.gate.get()));

        std::vector<double> expectedTimes;
        uint64_t clock = 0;
        for (const size_t n : r.calls) {
            const sig::Signal left = sig::Noise(n, -20.0, 1);
            const sig::Signal right = sig::Noise(n, -20.0, 2);
            // Two main outputs followed by two monitor outputs, filled with 0.25 so that any write
            // to the monitors would show.
            std::vector<sig::Signal> out(4, sig::Signal(n, 0.25f));
            float* ins[2] = {const_cast<float*>(left.data()), const_cast<float*>(right.data())};
            float* outs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
            FxProcess(rig.gate.get(), ins, outs, n);
            EXPECT_EQ(out[0], left);
            EXPECT_EQ(out[1], right);
            EXPECT_EQ(out[2], sig::Signal(n, 0.25f)) << "the monitor outputs are left alone";
            EXPECT_EQ(out[3], sig::Signal(n, 0.25f));
            for (size_t start = 0; start < n; start += kDynCFxBlock) {
                expectedTimes.push_back(static_cast<double>(clock + start) / 48000.0);
            }
            clock += n;
        }
        const std::vector<ClickEvent> events = sig::PopEvents(rig.events.get(), 0);
        ASSERT_EQ(events.size(), 2 * expectedTimes.size()) << r.calls.size();
        for (size_t i = 0; i < expectedTimes.size(); ++i) {
            const ClickEvent& level = events[2 * i];
            const ClickEvent& gain = events[2 * i + 1];
            EXPECT_EQ(level.kind, kEventLevel);
            EXPECT_EQ(level.value, -160.0f);
            EXPECT_EQ(gain.kind, kEventGateGain);
            EXPECT_EQ(gain.value, 0.0f);
            EXPECT_FLOAT_EQ(level.time, static_cast<float>(expectedTimes[i]));
            EXPECT_EQ(gain.time, level.time);
        }
        // The event clock counts samples even while the gate is off, which keeps event times in
        // step with the audio.
        EXPECT_EQ(rig.events->clock, clock);
    }
}

TEST(RestGate, OnItSendsAPairEveryFourDetectionPeriods) {
    Rig rig(48000.0f, 1);
    FxParamSetPending(&rig.gate->param.enable, 1.0f);
    const size_t n = 24000;
    dynrig::Run(rig.gate.get(), sig::Sine(n, 750.0, 48000.0, 0.5));
    const std::vector<ClickEvent> events = sig::PopEvents(rig.events.get(), 0);

    // The first update comes before any sample, then one ends every period.
    const size_t period = 72;
    // 24000 samples hold 333 whole periods, so there are 334 updates and 83 pairs; the two updates
    // left over send nothing. Pair i bears the time of the first update in its group, i * 288
    // samples, or 6 ms apart.
    const size_t pairs = (1 + n / period) / kDynEventsEvery;
    ASSERT_EQ(events.size(), 2 * pairs);
    for (size_t i = 0; i < pairs; ++i) {
        const float time = static_cast<float>(static_cast<double>(i * kDynEventsEvery * period) / 48000.0);
        EXPECT_EQ(events[2 * i].kind, kEventLevel);
        EXPECT_NEAR(events[2 * i].value, -6.02f, 0.01f) << i;
        EXPECT_FLOAT_EQ(events[2 * i].time, time) << i;
        EXPECT_EQ(events[2 * i + 1].kind, kEventGateGain);
        EXPECT_EQ(events[2 * i + 1].value, 0.0f) << "no reduction above the threshold";
        EXPECT_EQ(events[2 * i + 1].time, events[2 * i].time);
    }
}

TEST(RestGate, TheMainAndMonitorOutputsShareTheDelayedInput) {
    // 44100 Hz with a 5 ms look-ahead: everything is 220 samples late.
    const size_t delay = 220;
    const double onGain = std::pow(10.0, -15.0 / 20.0); // 10 dB below a -30 dB threshold, ratio 2.5
    const double plus6 = std::pow(10.0, 6.0 / 20.0);
    // The monitor carries the input minus the gated signal, so without listening the two outputs
    // add up to the delayed input. That makes the monitor negative when the gain is above 1: at +6
    // dB it is about -0.995 times the input. Listening puts the plain delayed input on the main
    // output, while the monitor and the gain event still show the reduction.
    const struct {
        const char* name;
        double inDb;
        float gainDb;
        bool listen;
        double main, monitor, gainEventDb;
    } rows[] = {
        {"above the threshold, +6 dB", -6, 6, false, plus6, 1 - plus6, 6},
        {"below the threshold", -40, 0, false, onGain, 1 - onGain, -15},
        {"below the threshold, listening", -40, 0, true, 1, 1 - onGain, -15},
    };
    for (const auto& r : rows) {
        Rig rig(44100.0f, 1);
        FxParamSetPending(&rig.gate->param.enable, 1.0f);
        FxParamSetPending(&rig.gate->param.lookAhead, 5.0f);
        FxParamSetPending(&rig.gate->param.gain, r.gainDb);
        FxParamSetPending(&rig.gate->param.listen, r.listen ? 1.0f : 0.0f);
        // 60 samples a cycle, so the sampled peaks are the amplitude.
        const sig::Signal in = sig::Sine(44100, 735.0, 44100.0, std::pow(10.0, r.inDb / 20.0));
        sig::Signal monitor;
        const sig::Signal out = dynrig::Run(rig.gate.get(), in, 256, &monitor);

        const double tolerance = 1e-5 * sig::Peak(in.data(), in.size());
        // Only the second half is compared, when the gain has settled. Starting there also keeps i
        // - delay from wrapping below zero.
        for (size_t i = in.size() / 2; i < in.size(); ++i) {
            ASSERT_NEAR(out[i], r.main * in[i - delay], tolerance) << r.name << " at " << i;
            ASSERT_NEAR(monitor[i], r.monitor * in[i - delay], tolerance) << r.name << " at " << i;
        }
        const std::vector<ClickEvent> events = sig::PopEvents(rig.events.get(), 0);
        ASSERT_GE(events.size(), 2u);
        EXPECT_NEAR(events[events.size() - 2].value, r.inDb, 0.05) << r.name;
        EXPECT_NEAR(events.back().value, r.gainEventDb, 0.01) << r.name;
    }
}

TEST(RestGate, ReadOutsGiveEachRangeOnce) {
    Rig rig(48000.0f, 1);
    FxParamSetPending(&rig.gate->param.enable, 1.0f);
    FxParamSetPending(&rig.gate->param.gain, 6.0f);
    dynrig::Run(rig.gate.get(), sig::Sine(24000, 750.0, 48000.0, 0.01)); // -40 dB

    // 1.0 marks a value not yet written, since the levels and gains expected here are all
    // negative.
    float low = 1.0f;
    float high = 1.0f;
    ASSERT_TRUE(RestGateTakeDetectorRange(rig.gate.get(), &low, &high));
    EXPECT_NEAR(low, -40.0f, 0.01f);
    EXPECT_NEAR(high, -40.0f, 0.01f);
    ASSERT_TRUE(RestGateTakeGainRange(rig.gate.get(), &low, &high));
    // At -40 dB the gate takes off 15 dB and the offset adds 6, so the applied gain is -9 dB; the
    // read-out gives the -15 alone.
    EXPECT_NEAR(low, -15.0f, 0.01f) << "the gain offset is taken out";
    EXPECT_LT(high, 0.0f);
    EXPECT_GT(high, low);

    // The marks are set again because the reads above overwrote them and also used up both ranges.
    low = high = 1.0f;
    EXPECT_FALSE(RestGateTakeDetectorRange(rig.gate.get(), &low, &high));
    EXPECT_FALSE(RestGateTakeGainRange(rig.gate.get(), &low, &high));
    EXPECT_EQ(low, 1.0f) << "nothing is written when nothing was processed";
    EXPECT_EQ(high, 1.0f);
}

} // namespace
