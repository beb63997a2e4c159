#pragma once
/// The gate stage: the last stage of the restoration chain, a look-ahead
/// downward expander that attenuates the signal while its level stays below
/// the threshold. It is the dynamics processor with three differences: its
/// detector listens to the main input itself (the side-chain mode and key
/// filter have no effect), it has a second set of outputs that carries what it
/// removed, and it reports what it does as display events on the chain's gate
/// event set.
///
/// N inputs (1 or 2) and 2N outputs: outputs 0 to N-1 are the gated signal,
/// N to 2N-1 the removed signal (the delayed input minus the gated one).
/// While listening the main outputs carry the delayed, ungated input.
///
/// It is built switched off: it then copies its input to its main outputs,
/// leaves its monitor outputs alone and sends a placeholder event pair per
/// call (level -160 dB, no gain reduction). While on it sends a pair every
/// four detection periods: the largest level and the smallest gain since the
/// last pair.
///
/// Audio thread only, apart from the two range read-outs, which the message
/// thread takes and resets without a lock.

#include "blocks/EventFifo.h"
#include "stages/gate/DynCFx.h"

#include <cstddef>

class RestGate : public DynCFx {
public:
    /// Switched off, with the enable parameter's default left at 1. Check
    /// `complete`, or use `RestGateCreate`.
    RestGate(float sampleRate, int numChannels);

    /// As the dynamics processor's, and while off the placeholder events.
    void processSteady(float* const* in, float* const* out, size_t n) override;
    /// Detection on the main inputs, the look-ahead into the listen buffers,
    /// and from there the gated and removed outputs with their events.
    void processCore(float* const* in, float* const* out, size_t n) override;

    EventFifo* events = nullptr; ///< the chain's gate set; not owned; null sends nothing
};

/// One or two channels; null for another count or when an allocation fails.
RestGate* RestGateCreate(float sampleRate, int numChannels);
/// Ignores null. The event set is not freed.
void RestGateFree(RestGate* gate);
/// Events go to channel 0 of the set, stamped with its clock, which the gate advances.
void RestGateSetEventFifo(RestGate* gate, EventFifo* events);

/// Read-outs for the message thread, each returning whether anything was
/// processed since its last call (the values are written only then) and
/// resetting its range either way:
/// the detector's lowest and highest level in dB,
bool RestGateTakeDetectorRange(RestGate* gate, float* minDb, float* maxDb);
/// and the smallest and largest gain in dB, the gain offset taken out.
bool RestGateTakeGainRange(RestGate* gate, float* smallestDb, float* largestDb);
