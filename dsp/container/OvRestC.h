#pragma once
/// The restoration container: builds the restoration chain for its context,
/// fills the 157 parameter records that drive it (`RestParamTable`), keeps the
/// latency that the host is told, holds the last learned noise floor, and
/// answers the display commands 121 to 134 from the chain's meters, event
/// FIFOs and spectra.
///
/// Threads as for `OvfxC`. The latency and learn callbacks run on whichever
/// thread writes their record (the latency update also hands the latency to
/// the chain's bypass delay, lock-free); the learn completion runs on the
/// audio thread. Every word shared between threads here is atomic.

#include "blocks/EventFifo.h"
#include "blocks/SpectData.h"
#include "chain/RestFx.h"
#include "container/OvRestContext.h"
#include "container/OvfxC.h"

#include <atomic>
#include <cstdint>

/// The display commands. The editor of this product uses 121 and 124.
enum OvRestOp : int {
    kRestOpOutputMeter = 121,      ///< out: `OvRestLevels` {left dB, right dB, fresh}
    kRestOpGateMeter = 122,        ///< out: `OvRestLevels` {lowest, highest detector level dB, fresh}
    kRestOpGateLevels = 123,       ///< out: `OvRestLevels` {smallest, largest gain dB, fresh}
    kRestOpClickEvents = 124,      ///< index: channel; out: `ClickEvent`s; inOut: capacity in, count out
    kRestOpGateEvents = 125,       ///< as 124, on the gate's one channel
    kRestOpNoiseStatus = 126,      ///< out: `SpectFormat` of the denoiser's spectra
    kRestOpNoiseSpectrum = 127,    ///< 127 input, 128 output, 129 noise; out: rows; returns 1 when fresh
    kRestOpAnalyserInfo = 130,     ///< out: `SpectFormat` of the analyser
    kRestOpAnalyserSpectrum = 131, ///< out: rows; returns 1 when fresh
    kRestOpSetAnalyser = 132,      ///< analyser on = index != 0, before the hum stage = arg != 0
    kRestOpLearnDone = 133,        ///< out: int32_t 1 once after a completed learn, else 0
    kRestOpLearnedFloor = 134,     ///< index 0..61; out: float dB
};
inline constexpr int kRestNumNoiseSpectra = 3;

/// The out record of the three level read-outs. A gate read-out with nothing
/// processed since the last one leaves the two values as they were.
struct OvRestLevels {
    float first;   ///< dB
    float second;  ///< dB
    int32_t fresh; ///< 1 when samples were processed since the last read-out
};

/// Learned floor points: 31 of the left channel, then 31 of the right.
inline constexpr int kRestLearnedFloorPoints = 2 * kRestFxFloorPoints;

class OvRestC : public OvfxC {
public:
    /// Logs, allocates the table; latency 0, no learn done, every floor point -160 dB.
    OvRestC();

    OvfxContext* NewContext() override; ///< an `OvRestContext`, product id 0
    /// As `OvfxC`, and at least the lowest rate the click remover takes (4000 Hz).
    bool IsContextSupported(const OvfxContext* newCtx) const override;
    /// Builds the chain for `newCtx` (an `OvRestContext`), fills the records
    /// from its registered parameters and resets it. A context that is not
    /// supported, or a chain that cannot be built, gives false with the
    /// context left to the caller and no effect (the latter is logged). An
    /// effect that exists is deleted first.
    bool CreateEffect(OvfxContext* newCtx) override;
    /// Opcodes of `OvRestOp`; another op does nothing. Null `out` or `inOut`
    /// is ignored. Returns 0 unless the op says otherwise. Without an effect
    /// it logs and returns 0.
    int Dispatcher(int op, int index, int arg, void* out, int* inOut) override;
    int GetLatency() const override;

    /// Recomputes the latency from the records and hands it to the chain's
    /// bypass delay. For this product a click module that is switched off
    /// still counts, so that bypassing never moves the audio.
    void UpdateLatency();
    /// Null without an effect.
    RestFx* Chain() const { return static_cast<RestFx*>(fx.get()); }

    /// The callbacks of the records that affect the latency: the latency
    /// update; returns the new latency (or `value` without an effect).
    static float LatencyParamCallback(FxUIParam* rec, void* container, float value);
    /// "Noise learn": switching it off clears the learn-done flag. Returns 0.
    static float LearnParamCallback(FxUIParam* rec, void* container, float value);
    /// The denoiser's: copies the learned floors and raises the learn-done flag.
    static void LearnCompleteCallback(void* container);

    std::atomic<float> learnedFloor[kRestLearnedFloorPoints]; ///< dB
    std::atomic<int> latency{0};                              ///< samples
    std::atomic<bool> learnDone{false};                       ///< published after the floors
};

/// A new container; null when out of memory.
OvRestC* OvRestCCreate();
