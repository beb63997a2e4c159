// What a process call of the built bundle asks of the host's audio thread:
// every heap call and mutex lock made inside the bundle's process, counted on
// a thread of the test's own that plays the part of a workstation's audio
// thread. The project's host loads and prepares the plug-in; the counted calls
// go to the bundle's audio processor directly, with buffers and automation
// points of the test's own, so that nothing of the host is counted. Nothing may
// allocate. The locks are the framework wrapper's, one around each call and
// one in each parameter's notification of an automation point, and one of the
// plug-in's own: its processing lock, which each automation point takes to
// write its value, as every write of a published value does. A call in which
// the enable or "Bypass" changed also notifies the other, the framework's
// lock of its listeners again, so that the host is shown it; a host sends
// the two together, and the one that follows the other changes nothing and
// takes no lock. The plug-in takes no other lock.

#include "common/AllocCounter.h"
#include "common/LockCounter.h"
#include "host/PluginRig.h"
#include "host/Vst3Call.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

namespace vst = Steinberg::Vst;
using rig::Points;

constexpr int kBlock = 128;      ///< short, so that the switches' 10 ms fades span several calls
constexpr int kCalls = 400;      ///< about a second of audio at 44100 Hz
constexpr int kFadeEvery = 16;   ///< calls between switch flips while crossfading: past each fade
constexpr size_t kCallLocks = 1; ///< the wrapper's callback lock
/// Per automation point: the processing lock that writes the value, and the
/// lock of the framework's list of the parameter's listeners, which it
/// notifies of the new value.
constexpr size_t kPointLocks = 2;

enum class Load { plain, automated, crossfading };

const char* Name(Load load) {
    switch (load) {
    case Load::plain:
        return "plain";
    case Load::automated:
        return "every parameter automated";
    case Load::crossfading:
        return "switches crossfading";
    }
    return "";
}

struct Counts {
    size_t allocations = 0;
    size_t minLocks = SIZE_MAX, maxLocks = 0;
    size_t lockedBeyondPoints = 0; ///< calls with more locks than their automation points explain
};

bool IsSwitch(const juce::AudioProcessorParameter& p) {
    return p.isDiscrete() && p.getNumSteps() == 2;
}

vst::ParamID IdOf(const juce::AudioProcessorParameter& p) {
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*>(&p);
    return hosted != nullptr ? static_cast<vst::ParamID>(hosted->getParameterID().getIntValue()) : 0;
}

/// The automation points that the host sends with call `call`. "Bypass"
/// follows the enable, inverted, as a host's lanes of the two would.
void Automate(juce::AudioPluginInstance& plugin, Load load, int call, Points& points) {
    points.Clear();
    const bool flip = load == Load::automated || (load == Load::crossfading && call % kFadeEvery == 0);
    if (!flip) {
        return;
    }
    const auto& params = plugin.getParameters();
    const juce::AudioProcessorParameter* const bypass = plugin.getBypassParameter();
    const int step = call / (load == Load::automated ? 1 : kFadeEvery);
    const bool enableOn = step % 2 == 0;
    for (int i = 0; i < params.size(); ++i) {
        const auto& p = *params[i];
        const bool on = (step + i) % 2 == 0;
        if (&p == bypass) {
            points.Add(IdOf(p), enableOn ? 0.0 : 1.0);
        } else if (IsSwitch(p)) {
            points.Add(IdOf(p), on ? 1.0 : 0.0);
        } else if (load == Load::automated) {
            points.Add(IdOf(p), static_cast<double>((call * 7 + i * 3) % 11) / 10.0);
        }
    }
}

/// The hosted plug-in's VST3 component.
vst::IComponent* ComponentOf(juce::AudioPluginInstance& plugin) {
    struct Visitor : juce::ExtensionsVisitor {
        void visitVST3Client(const VST3Client& client) override {
            component = static_cast<vst::IComponent*>(client.getIComponentPtr());
        }
        vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.component;
}

/// Runs the calls on a thread of their own and counts what each one does.
Counts Play(juce::AudioPluginInstance& plugin, Load load, int numChannels) {
    vst::IComponent* const component = ComponentOf(plugin);
    vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr ||
        component->queryInterface(vst::IAudioProcessor_iid, reinterpret_cast<void**>(&processor)) !=
            Steinberg::kResultOk) {
        ADD_FAILURE() << "the plug-in has no audio processor";
        return {};
    }
    Counts counts;
    const auto music = sig::Music(static_cast<size_t>(kBlock) * kCalls, plugin.getSampleRate(), 0.3, 7);
    std::thread audio([&] {
        juce::AudioBuffer<float> in(numChannels, kBlock);
        juce::AudioBuffer<float> out(numChannels, kBlock);
        Points points;
        rig::ProcessCall process(in, out, points);
        for (int call = 0; call < kCalls; ++call) {
            for (int c = 0; c < numChannels; ++c) {
                in.copyFrom(c, 0, music.data() + static_cast<size_t>(call) * kBlock, kBlock);
            }
            Automate(plugin, load, call, points);
            size_t allocations = 0;
            size_t locks = 0;
            {
                const AllocCounter heap;
                const LockCounter mutexes;
                processor->process(process.Data());
                allocations = heap.count();
                locks = mutexes.count();
            }
            counts.allocations += allocations;
            counts.minLocks = std::min(counts.minLocks, locks);
            counts.maxLocks = std::max(counts.maxLocks, locks);
            if (locks > kCallLocks + kPointLocks * static_cast<size_t>(points.Count())) {
                ++counts.lockedBeyondPoints;
            }
        }
    });
    audio.join();
    processor->release();
    return counts;
}

TEST(RealTime, AProcessCallAllocatesNothingAndTakesOnlyTheFrameworksAndTheAutomationsLocks) {
    ASSERT_TRUE(LockCounter::Available()) << "this build cannot count locks";
    for (const double rate : {44100.0, 96000.0}) {
        for (const int numChannels : {1, 2}) {
            for (const Load load : {Load::plain, Load::automated, Load::crossfading}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << numChannels << " ch, " << Name(load));
                auto plugin = rig::Load(numChannels, rate, kBlock);
                ASSERT_NE(plugin, nullptr);
                const Counts counts = Play(*plugin, load, numChannels);
                std::printf("%6.0f Hz, %d ch, %-26s %zu allocations in %d calls; locks per call %zu to %zu\n",
                            rate, numChannels, Name(load), counts.allocations, kCalls, counts.minLocks,
                            counts.maxLocks);
                EXPECT_EQ(counts.allocations, 0u);
                EXPECT_EQ(counts.lockedBeyondPoints, 0u);
                if (load != Load::automated) {
                    EXPECT_EQ(counts.minLocks, kCallLocks) << "a call without automation";
                }
            }
        }
    }
}

} // namespace
