#pragma once
/// What a test hands to the bundle's VST3 processor with one process call:
/// its buses over the test's buffers and its automation points, in storage of
/// their own, so that handing them over allocates nothing. Each point lies at
/// the start of the call. The same storage takes what the plug-in tells the
/// host back through the call's output parameter changes.

#include <juce_audio_basics/juce_audio_basics.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstddef>

namespace rig {

// The interfaces have no virtual destructor: their objects are released
// through them, never deleted.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/// A COM object that the plug-in only borrows: for a call, or for as long as
/// the object that holds it lives.
template <class Interface>
class Borrowed : public Interface {
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/// One automation point, at the start of the call. Of the points that the
/// plug-in adds, the last one holds.
class Point : public Borrowed<Steinberg::Vst::IParamValueQueue> {
public:
    void Set(Steinberg::Vst::ParamID id_, double value_) {
        id = id_;
        value = value_;
    }
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& v) override {
        if (index != 0) {
            return Steinberg::kInvalidArgument;
        }
        offset = 0;
        v = value;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue v,
                                           Steinberg::int32& index) override {
        value = v;
        index = 0;
        return Steinberg::kResultTrue;
    }

private:
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
};

/// The points of one call. Of two points of one parameter the later one
/// holds, as the plug-in takes the last value of each.
class Points : public Borrowed<Steinberg::Vst::IParameterChanges> {
public:
    static constexpr size_t kMaxPoints = 16; ///< more than the plug-in has parameters

    void Clear() { count = 0; }
    /// False, adding nothing, when the call already holds kMaxPoints.
    bool Add(Steinberg::Vst::ParamID id, double value) {
        if (static_cast<size_t>(count) == kMaxPoints) {
            return false;
        }
        points[static_cast<size_t>(count++)].Set(id, value);
        return true;
    }
    Steinberg::int32 Count() const { return count; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override {
        return index >= 0 && index < count ? &points[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override {
        for (index = 0; index < count; ++index) {
            if (points[static_cast<size_t>(index)].getParameterId() == id) {
                return &points[static_cast<size_t>(index)];
            }
        }
        return Add(id, 0.0) ? &points[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::array<Point, kMaxPoints> points;
    Steinberg::int32 count = 0;
};

#pragma GCC diagnostic pop

/// A process call in place over `in` and `out` (equal in shape), with
/// `points`: made once, it serves every call of a run. With `outputs` the
/// plug-in may hand the host values back; with `playing` the host's transport
/// runs, as the call's process context tells.
class ProcessCall {
public:
    ProcessCall(juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& out, Points& points,
                Points* outputs = nullptr, bool playing = false) {
        inBus.numChannels = in.getNumChannels();
        inBus.channelBuffers32 = const_cast<float**>(in.getArrayOfWritePointers());
        outBus.numChannels = out.getNumChannels();
        outBus.channelBuffers32 = const_cast<float**>(out.getArrayOfWritePointers());
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = in.getNumSamples();
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &points;
        data.outputParameterChanges = outputs;
        if (playing) {
            context.state = Steinberg::Vst::ProcessContext::kPlaying;
            data.processContext = &context;
        }
    }
    ProcessCall(const ProcessCall&) = delete;
    ProcessCall& operator=(const ProcessCall&) = delete;

    Steinberg::Vst::ProcessData& Data() { return data; }

private:
    Steinberg::Vst::AudioBusBuffers inBus, outBus;
    Steinberg::Vst::ProcessContext context{};
    Steinberg::Vst::ProcessData data;
};

} // namespace rig
