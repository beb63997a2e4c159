/*
 * Changes a filter under running audio by loading the new design into a spare cascade and blending
 * the two outputs with opposite gain ramps. Each request overwrites the one stored design and goes
 * to the apply step, which loads it at once, starts a crossfade, or leaves it pending. Processing
 * advances in pieces, applying a waiting request at the start of a piece, then running any
 * crossfade and giving the rest to the current cascade. The two handles trade places when a
 * crossfade ends, so the old cascade becomes the spare.
 */
#include "blocks/IirXfadeSet.h"

#include "support/Buffers.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kPassThroughCoefs[2] = {0.0f, 0.0f};

// The variant's pointer type picks the double or the float overload of the load.
void Load(IirCascade* cascade, const IirDesignRequest& design) {
    std::visit([cascade](const auto* d) { IirCascadeLoad(cascade, d); }, design);
}

// Only the pointer is kept, so a design requested during a crossfade must stay alive until a later
// apply loads it.
void Request(IirXfadeSet* set, IirDesignRequest design, bool xfade) {
    set->design = design;
    set->xfade = xfade;
    set->pending = true;
    IirXfadeSetApply(set);
}

/// Both cascades over one piece of at most 1024 samples, while a crossfade runs.
void Crossfade(IirXfadeSet* set, const float* const* in, float* const* out, size_t len) {
    // next reads the input before current may overwrite it in place.
    IirCascadeProcess(set->next.get(), in, set->scratch, len);
    RampGainProcess(set->fadeIn.get(), set->scratch, set->scratch, len);
    IirCascadeProcess(set->current.get(), in, out, len);
    // Scaled before the sum, so that the falling gain touches only the old cascade's output.
    RampGainProcess(set->fadeOut.get(), out, out, len);
    MultiBufferAdd(out, set->scratch, set->numChannels, len);
    // The count is unsigned, so len must not exceed it; the caller takes the smaller of the two.
    set->remaining -= len;
    if (set->remaining == 0) {
        std::swap(set->current, set->next); // the faded-in cascade is heard from now on
    }
}

} // namespace

const IirDesignFloat kIirPassThrough{1, kPassThroughCoefs, kPassThroughCoefs, 1.0f};

IirXfadeSet* IirXfadeSetCreate(int numChannels, int maxSections) {
    if (numChannels < 1 || maxSections < 1) {
        return nullptr;
    }
    IirXfadeSet* set = MemNew<IirXfadeSet>();
    if (!set) {
        return nullptr;
    }
    // Cut before anything is allocated, because the scratch table and the pointer tables in
    // processing have just 8 entries.
    set->numChannels = std::min(numChannels, kIirXfadeMaxChannels);
    set->maxSections = maxSections;
    set->current.reset(IirCascadeCreate(set->numChannels, maxSections));
    set->next.reset(IirCascadeCreate(set->numChannels, maxSections));
    set->fadeOut.reset(RampGainCreate(set->numChannels));
    set->fadeIn.reset(RampGainCreate(set->numChannels));
    set->scratchMemory = MemArray<float>(static_cast<size_t>(set->numChannels) * kIirXfadePiece);
    if (!set->current || !set->next || !set->fadeOut || !set->fadeIn || !set->scratchMemory) {
        IirXfadeSetFree(set);
        return nullptr;
    }
    for (size_t ch = 0; ch < static_cast<size_t>(set->numChannels); ++ch) {
        // Each channel gets its own 1024 samples; channel 2 starts at sample 2048.
        set->scratch[ch] = set->scratchMemory.data() + ch * kIirXfadePiece;
    }
    IirXfadeSetLength(set, kIirXfadeDefaultLen);
    // No crossfade runs yet, so this loads straight into current, whose gain of 0 would otherwise
    // keep the set silent.
    Request(set, &kIirPassThrough, false);
    return set;
}

void IirXfadeSetFree(IirXfadeSet* set) {
    MemDelete(set);
}

void IirXfadeSetDesign(IirXfadeSet* set, const IirDesign* design, bool xfade) {
    Request(set, design, xfade);
}

void IirXfadeSetPassThrough(IirXfadeSet* set, bool xfade) {
    Request(set, &kIirPassThrough, xfade);
}

void IirXfadeSetLength(IirXfadeSet* set, int n) {
    set->xfadeLen = n;
    const auto rampLen = static_cast<uint64_t>(std::max(n, 0));
    RampGainSetRampLen(set->fadeOut.get(), rampLen);
    RampGainSetRampLen(set->fadeIn.get(), rampLen);
}

void IirXfadeSetApply(IirXfadeSet* set) {
    if (set->remaining > 0 || !set->pending) {
        return; // a request made during a crossfade waits for its end
    }
    set->pending = false;
    if (!set->xfade || set->xfadeLen <= 0) {
        Load(set->current.get(), set->design);
        return;
    }
    // The load also clears the state left from when this cascade was last heard.
    Load(set->next.get(), set->design);
    // Each start gain is set before its target, so the ramps run 1 to 0 and 0 to 1 whatever the
    // last crossfade left behind.
    RampGainSetGain(set->fadeOut.get(), 1.0f);
    RampGainSetTarget(set->fadeOut.get(), 0.0f, true);
    RampGainSetGain(set->fadeIn.get(), 0.0f);
    RampGainSetTarget(set->fadeIn.get(), 1.0f, true);
    set->remaining = static_cast<size_t>(set->xfadeLen);
}

void IirXfadeSetProcess(IirXfadeSet* set, const float* const* in, float* const* out, size_t n) {
    if (IirXfadeSetIsPassThrough(set)) {
        MultiBufferCopy(out, in, set->numChannels, n);
        return;
    }
    const int channels = set->numChannels;
    const float* pieceIn[kIirXfadeMaxChannels];
    float* pieceOut[kIirXfadeMaxChannels];
    for (size_t done = 0; done < n;) {
        const size_t piece = std::min(kIirXfadePiece, n - done);
        for (int ch = 0; ch < channels; ++ch) {
            pieceIn[ch] = in[ch] + done;
            pieceOut[ch] = out[ch] + done;
        }
        // A request that waited starts only at a piece boundary. With 300 samples of crossfade
        // left and n = 2048, the first piece fades 300 and filters 724, and the waiting request
        // starts at sample 1024.
        IirXfadeSetApply(set);
        size_t faded = 0;
        if (set->remaining > 0) {
            faded = std::min(set->remaining, piece);
            Crossfade(set, pieceIn, pieceOut, faded);
            for (int ch = 0; ch < channels; ++ch) {
                pieceIn[ch] += faded;
                pieceOut[ch] += faded;
            }
        }
        // If the crossfade ended above, current is already the new cascade. A length of 0 does
        // nothing.
        IirCascadeProcess(set->current.get(), pieceIn, pieceOut, piece - faded);
        done += piece;
    }
}

void IirXfadeSetClear(IirXfadeSet* set) {
    IirCascadeClear(set->current.get());
    IirCascadeClear(set->next.get());
}

bool IirXfadeSetIsPassThrough(const IirXfadeSet* set) {
    const auto* floats = std::get_if<const IirDesignFloat*>(&set->design);
    // Compared by address, so another design with the same values does not count. The request is
    // stored before it is loaded, which is why pending and remaining are checked too.
    const bool passThroughRequested = floats && *floats == &kIirPassThrough;
    return passThroughRequested && !set->pending && set->remaining == 0;
}
