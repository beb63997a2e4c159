/*
 * Limits the band with a high-pass followed by a low-pass, and separately produces the sum of what
 * those two filters take away. Both objects pick ready-made designs from one shared elliptic table
 * and remember them by grid index. Setting a cutoff stores the index at once but loads the design
 * just for an enabled filter; enabling loads whatever index is stored, so cutoffs may be set while
 * a filter is off. To match, the limiter and its removed counterpart have to be given the same
 * cutoffs and switches, as neither knows of the other.
 */
#include "stages/hum/BandLimit.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>

namespace {

using DesignsAtGrid = std::array<IirDesign, kFilterGridPoints>;

// The first call designs the tables of all kinds, so it belongs in creation and not in processing.
// The table lives as long as the process, which is why its users keep a bare pointer and don't
// free it.
const FilterCoefTable* EllipticTable() {
    return FilterDesignList()[kFilterElliptic10].table;
}

// Room for kFilterMaxSections lets a later cutoff change load any design of the table into the
// same set. The 10 ms crossfade is 480 samples at 48 kHz.
IirXfadeSet* CreateFilterSet(int numChannels, float sampleRate) {
    IirXfadeSet* set = IirXfadeSetCreate(numChannels, kFilterMaxSections);
    if (set) {
        IirXfadeSetLength(set, SamplesTrunc(sampleRate, kBandLimitXfadeMs));
    }
    return set;
}

/// Moves a filter to the grid point of `hz`; true when that point is new.
bool MoveToCutoff(int32_t& index, const FilterCoefTable* table, float hz, float sampleRate) {
    // The lookup returns 0 or more, so the first cutoff counts as new against the initial -1. Grid
    // points lie a factor of about 1.059 apart, so a small change of hz often keeps the point and
    // causes no crossfade.
    const int point = FilterTableLookup(table, hz, sampleRate);
    const bool moved = point != index;
    index = point;
    return moved;
}

/// Loads the design at `index`, or passes through while no cutoff was set.
void LoadDesign(IirXfadeSet* set, const DesignsAtGrid& designs, int32_t index, bool crossfade) {
    if (index < 0) {
        IirXfadeSetPassThrough(set, crossfade);
    } else {
        IirXfadeSetDesign(set, &designs[static_cast<size_t>(index)], crossfade);
    }
}

void SetCutoff(const BandLimit* limit, SteepFilter& filter, const DesignsAtGrid& designs, float hz,
               bool crossfade) {
    // MoveToCutoff has to stand left of the &&: it stores the new index even for a disabled
    // filter. The other way round, a later Enable would load the design of an old cutoff.
    if (MoveToCutoff(filter.index, limit->table, hz, limit->sampleRate) && filter.enabled) {
        LoadDesign(filter.set.get(), designs, filter.index, crossfade);
    }
    // Keeps the requested frequency, not the grid point it was snapped to.
    filter.cutoff = hz;
}

void Enable(SteepFilter& filter, const DesignsAtGrid& designs, bool on, bool crossfade) {
    filter.enabled = on;
    if (on) {
        LoadDesign(filter.set.get(), designs, filter.index, crossfade);
    } else {
        IirXfadeSetPassThrough(filter.set.get(), crossfade);
    }
}

// On failure, whatever was made stays in the handles of the part, and the caller releases it with
// the whole object.
bool InitPart(RemovedPart& part, int numChannels, float sampleRate) {
    part.set.reset(CreateFilterSet(numChannels, sampleRate));
    part.gain.reset(RampGainCreate(numChannels));
    if (!part.set || !part.gain) {
        return false;
    }
    RampGainSetRampLen(part.gain.get(), kBandLimitEnableRamp);
    return true;
}

void SetPartCutoff(const BandLimitRemoved* removed, RemovedPart& part, const DesignsAtGrid& designs, float hz,
                   bool crossfade) {
    // While the part is disabled just the index moves, so a part that is still fading out keeps
    // its old filter until it is enabled again.
    if (MoveToCutoff(part.index, removed->table, hz, removed->sampleRate) && part.enabled) {
        LoadDesign(part.set.get(), designs, part.index, crossfade);
    }
}

/// Switching off keeps the filter and only fades the part out.
void EnablePart(RemovedPart& part, const DesignsAtGrid& designs, bool on, bool crossfade) {
    part.enabled = on;
    // No pass-through when switching off, unlike Enable: it would let the whole input into the
    // removed signal while the gain is still falling.
    if (on) {
        LoadDesign(part.set.get(), designs, part.index, crossfade);
    }
    RampGainSetTarget(part.gain.get(), on ? 1.0f : 0.0f, crossfade);
}

} // namespace

BandLimit* BandLimitInit(int numChannels, float sampleRate) {
    if (numChannels < 1 || numChannels > kBandLimitMaxChannels) {
        return nullptr;
    }
    BandLimit* limit = MemNew<BandLimit>();
    if (!limit) {
        return nullptr;
    }
    limit->sampleRate = sampleRate;
    limit->numChannels = numChannels;
    limit->table = EllipticTable();
    limit->lowPass.set.reset(CreateFilterSet(numChannels, sampleRate));
    limit->highPass.set.reset(CreateFilterSet(numChannels, sampleRate));
    if (!limit->lowPass.set || !limit->highPass.set) {
        // Also frees a half-built object: the handles release the set that was made.
        BandLimitFree(limit);
        return nullptr;
    }
    return limit;
}

void BandLimitFree(BandLimit* limit) {
    MemDelete(limit);
}

void BandLimitSetLowPass(BandLimit* limit, float hz, bool crossfade) {
    SetCutoff(limit, limit->lowPass, limit->table->lowPass, hz, crossfade);
}

void BandLimitSetHighPass(BandLimit* limit, float hz, bool crossfade) {
    SetCutoff(limit, limit->highPass, limit->table->highPass, hz, crossfade);
}

void BandLimitEnableLowPass(BandLimit* limit, bool on, bool crossfade) {
    Enable(limit->lowPass, limit->table->lowPass, on, crossfade);
}

void BandLimitEnableHighPass(BandLimit* limit, bool on, bool crossfade) {
    Enable(limit->highPass, limit->table->highPass, on, crossfade);
}

void BandLimitProcess(BandLimit* limit, const float* const* in, float* const* out, size_t n) {
    IirXfadeSet* highPass = limit->highPass.set.get();
    IirXfadeSet* lowPass = limit->lowPass.set.get();
    if (IirXfadeSetIsPassThrough(highPass) && IirXfadeSetIsPassThrough(lowPass)) {
        MultiBufferCopy(out, in, limit->numChannels, n);
        return;
    }
    // Both sets run even if one of them passes through, since the first carries the input into out
    // and the second works there in place.
    IirXfadeSetProcess(highPass, in, out, n);
    IirXfadeSetProcess(lowPass, out, out, n);
}

// Cutoffs, indices and enable flags stay, so nothing has to be set again afterwards.
void BandLimitReset(BandLimit* limit) {
    IirXfadeSetClear(limit->lowPass.set.get());
    IirXfadeSetClear(limit->highPass.set.get());
}

BandLimitRemoved* BandLimitRemovedInit(int numChannels, float sampleRate) {
    // The count also bounds the scratch pointers and the piece arrays in BandLimitRemovedProcess,
    // which have kBandLimitMaxChannels entries.
    if (numChannels < 1 || numChannels > kBandLimitMaxChannels) {
        return nullptr;
    }
    BandLimitRemoved* removed = MemNew<BandLimitRemoved>();
    if (!removed) {
        return nullptr;
    }
    removed->sampleRate = sampleRate;
    removed->numChannels = numChannels;
    removed->table = EllipticTable();
    removed->scratchMemory = MemArray<float>(static_cast<size_t>(numChannels) * kBandLimitPiece);
    const bool made = InitPart(removed->belowHighPass, numChannels, sampleRate) &&
                      InitPart(removed->aboveLowPass, numChannels, sampleRate) && removed->scratchMemory;
    if (!made) {
        BandLimitRemovedFree(removed);
        return nullptr;
    }
    for (size_t ch = 0; ch < static_cast<size_t>(numChannels); ++ch) {
        // One block serves all channels: with two it holds 1024 floats, and scratch[1] starts at
        // 512.
        removed->scratch[ch] = removed->scratchMemory.data() + ch * kBandLimitPiece;
    }
    return removed;
}

void BandLimitRemovedFree(BandLimitRemoved* removed) {
    MemDelete(removed);
}

void BandLimitRemovedSetLowPass(BandLimitRemoved* removed, float hz, bool crossfade) {
    // The table sides are swapped against the limiter: its low-pass removes what lies above the
    // cutoff, so this part runs the high-pass design of the same grid point.
    SetPartCutoff(removed, removed->aboveLowPass, removed->table->highPass, hz, crossfade);
}

void BandLimitRemovedSetHighPass(BandLimitRemoved* removed, float hz, bool crossfade) {
    SetPartCutoff(removed, removed->belowHighPass, removed->table->lowPass, hz, crossfade);
}

void BandLimitRemovedEnableLowPass(BandLimitRemoved* removed, bool on, bool crossfade) {
    EnablePart(removed->aboveLowPass, removed->table->highPass, on, crossfade);
}

void BandLimitRemovedEnableHighPass(BandLimitRemoved* removed, bool on, bool crossfade) {
    EnablePart(removed->belowHighPass, removed->table->lowPass, on, crossfade);
}

void BandLimitRemovedProcess(BandLimitRemoved* removed, const float* const* in, float* const* out, size_t n) {
    RemovedPart& below = removed->belowHighPass;
    RemovedPart& above = removed->aboveLowPass;
    const float* pieceIn[kBandLimitMaxChannels];
    float* pieceOut[kBandLimitMaxChannels];
    // The scratch holds 512 samples per channel, so longer blocks are split: n = 1200 runs as 512,
    // 512 and 176.
    for (size_t done = 0; done < n; done += kBandLimitPiece) {
        const size_t len = std::min(kBandLimitPiece, n - done);
        for (int ch = 0; ch < removed->numChannels; ++ch) {
            pieceIn[ch] = in[ch] + done;
            pieceOut[ch] = out[ch] + done;
        }
        // The lower part goes to scratch because out may be the input: written to out first, it
        // would destroy the samples the upper filter still has to read. Both filters run even
        // while disabled, so their memories keep following the input and a part fades in on a
        // settled filter.
        IirXfadeSetProcess(below.set.get(), pieceIn, removed->scratch, len);
        RampGainProcess(below.gain.get(), removed->scratch, removed->scratch, len);
        IirXfadeSetProcess(above.set.get(), pieceIn, pieceOut, len);
        RampGainProcess(above.gain.get(), pieceOut, pieceOut, len);
        MultiBufferAdd(pieceOut, removed->scratch, removed->numChannels, len);
    }
}

// The gains are left alone, so a reset does not switch a part on or off.
void BandLimitRemovedReset(BandLimitRemoved* removed) {
    IirXfadeSetClear(removed->belowHighPass.set.get());
    IirXfadeSetClear(removed->aboveLowPass.set.get());
}
