/*
 * Gates the main inputs with look-ahead and, once an event set is given, reports level and gain
 * whether the gate is on or off. processCore takes a block through level detector, delay and
 * compressor in chunks, with the listen buffers holding the delayed input in between.
 * processSteady wraps the base class and adds the events for the switched-off state.
 */
#include "stages/gate/RestGate.h"

#include <algorithm>

RestGate::RestGate(float rate, int numChannels) : DynCFx(rate, numChannels) {
    numOut = std::min(2 * numChannels, kFxMaxChannels);
    if (complete) {
        FxParamSetValue(&param.enable, 0.0f); // not prepared yet: off at once
    }
}

void RestGate::processSteady(float* const* in, float* const* out, size_t n) {
    // Read before the base call, so that the placeholder pair follows the state the block started
    // in even if that call changes it.
    const bool off = !enabled;
    DynCFx::processSteady(in, out, n);
    if (off && events) {
        EventFifoPush(events, 0, kEventLevel, kDynNoEventLevelDb);
        EventFifoPush(events, 0, kEventGateGain, 0.0f);
        EventFifoAdvance(events, n);
    }
}

void RestGate::processCore(float* const* in, float* const* out, size_t n) {
    const int channels = numIn;
    const float* src[kDynCFxMaxChannels] = {};
    float* delayed[kDynCFxMaxChannels] = {};
    float* dst[2 * kDynCFxMaxChannels] = {};
    for (int c = 0; c < channels; ++c) {
        src[c] = in[c];
        delayed[c] = listenData[c];
        dst[c] = out[c];
        dst[channels + c] = out[channels + c];
    }
    while (n > 0) {
        const size_t chunk = DynCompNextChunk(comp.get(), n);
        LevelDetectorProcess(detector.get(), src, chunk);
        MultiDelayProcess(lookAhead.get(), src, delayed, chunk);
        DynCompApplyWithEvents(comp.get(), delayed, dst, chunk);
        for (int c = 0; c < channels; ++c) {
            src[c] += chunk;
            delayed[c] += chunk;
        }
        // With one channel just dst[0] and dst[1] have buffers; the other slots must stay null
        // instead of becoming null plus an offset.
        for (float*& d : dst) {
            d = d ? d + chunk : nullptr;
        }
        n -= chunk;
    }
}

RestGate* RestGateCreate(float sampleRate, int numChannels) {
    RestGate* gate = MemNew<RestGate>(sampleRate, numChannels);
    if (gate && !gate->complete) {
        RestGateFree(gate);
        return nullptr;
    }
    return gate;
}

void RestGateFree(RestGate* gate) {
    MemDelete(gate);
}

void RestGateSetEventFifo(RestGate* gate, EventFifo* events) {
    gate->events = events;
    // The compressor sends the pairs while the gate is on, so it needs the same set as
    // processSteady.
    DynCompSetEventFifo(gate->comp.get(), events);
}

bool RestGateTakeDetectorRange(RestGate* gate, float* minDb, float* maxDb) {
    LevelDetector* det = gate->detector.get();
    const bool fresh = LevelDetectorTakeFresh(det);
    const float lowest = LevelDetectorTakeMin(det);
    const float highest = LevelDetectorTakeMax(det);
    if (fresh) {
        *minDb = lowest;
        *maxDb = highest;
    }
    return fresh;
}

bool RestGateTakeGainRange(RestGate* gate, float* smallestDb, float* largestDb) {
    return DynCompTakeGainRange(gate->comp.get(), smallestDb, largestDb);
}
