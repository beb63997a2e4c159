#pragma once
/// A multichannel IIR cascade whose design can change while audio runs without
/// a click: the new design is loaded into a second cascade beside the one in
/// use, and the output crossfades linearly from the old cascade to the new
/// over xfadeLen samples, both running. A request made during a crossfade is
/// kept (the latest one) and starts its own crossfade when the running one
/// ends. With the pass-through design in use and nothing pending the set only
/// copies its input.
///
/// Not thread-safe: its owning stage sets and runs it on the audio thread.
/// Only creation allocates.

#include "blocks/IirCascade.h"
#include "blocks/RampGain.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>
#include <variant>

inline constexpr int kIirXfadeMaxChannels = 8;
inline constexpr int kIirXfadeDefaultLen = 512; ///< samples
inline constexpr size_t kIirXfadePiece = 1024;  ///< samples: the scratch length, and so a crossfade step

/// One section with every coefficient 0 and gain 1.
extern const IirDesignFloat kIirPassThrough;

/// A requested design, which carries its own width.
using IirDesignRequest = std::variant<const IirDesign*, const IirDesignFloat*>;

struct IirXfadeSet {
    int32_t numChannels = 0;                       ///< at most 8
    int32_t maxSections = 0;                       ///< of each cascade
    MemHandle<IirCascade, IirCascadeFree> current; ///< heard
    MemHandle<IirCascade, IirCascadeFree> next;    ///< being faded in
    MemHandle<RampGain, RampGainFree> fadeOut;     ///< on current during a crossfade
    MemHandle<RampGain, RampGainFree> fadeIn;      ///< on next during a crossfade
    int32_t xfadeLen = kIirXfadeDefaultLen;        ///< samples
    size_t remaining = 0;                          ///< samples left in the running crossfade; 0 = none
    IirDesignRequest design = &kIirPassThrough;    ///< the last one requested
    bool xfade = false;                            ///< the last request asked for a crossfade
    bool pending = false;                          ///< a request waits to be applied
    MemArray<float> scratchMemory;                 ///< numChannels x 1024
    float* scratch[kIirXfadeMaxChannels] = {};     ///< next's output during a crossfade
};

/// Cuts numChannels to 8 and loads the pass-through design at once. Null when
/// an allocation fails or a count is below 1.
IirXfadeSet* IirXfadeSetCreate(int numChannels, int maxSections);
void IirXfadeSetFree(IirXfadeSet* set);

/// Requests a design of doubles, with or without a crossfade.
void IirXfadeSetDesign(IirXfadeSet* set, const IirDesign* design, bool xfade);
/// Requests the pass-through design.
void IirXfadeSetPassThrough(IirXfadeSet* set, bool xfade);
/// The crossfade length, samples, for the crossfades that start after this call.
void IirXfadeSetLength(IirXfadeSet* set, int n);
/// Starts the pending request unless a crossfade runs: at once when no
/// crossfade is asked for (the filter restarts from silence), else a crossfade.
void IirXfadeSetApply(IirXfadeSet* set);

/// Filters numChannels channels of n samples; in[c] may equal out[c].
void IirXfadeSetProcess(IirXfadeSet* set, const float* const* in, float* const* out, size_t n);

/// Clears the state of both cascades.
void IirXfadeSetClear(IirXfadeSet* set);
/// The pass-through is requested and in use: nothing pending, no crossfade.
bool IirXfadeSetIsPassThrough(const IirXfadeSet* set);
