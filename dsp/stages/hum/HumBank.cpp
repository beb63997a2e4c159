/*
 * Each setter stores one value and calls `HumBankUpdate`, which derives all ten designs again from
 * the stored fundamental, width, harmonic count and bypass. Processing branches on the mode that
 * creation fixed: notches run one after another through the output buffers, while band-passes all
 * read the same input and add up in the bank's own scratch. Filters above the harmonic count are
 * silenced, not removed.
 */
#include "stages/hum/HumBank.h"

#include "support/Buffers.h"

#include <algorithm>

namespace {

bool IsBandPass(const HumBank* bank) {
    return bank->mode == kHumBandPass;
}

/// The sum of the ten band-passes over one piece of at most 512 samples.
void BandPassPiece(HumBank* bank, const float* const* in, float* const* out, size_t n) {
    // The first filter writes straight into `sum`, so nothing needs zeroing. `out` stays untouched
    // until every filter has read `in`, because the two may be the same buffers.
    EqObjProcess(bank->filters[0].get(), in, bank->sum, n);
    for (int k = 1; k < kHumHarmonics; ++k) {
        EqObjProcess(bank->filters[k].get(), in, bank->band, n);
        MultiBufferAdd(bank->sum, bank->band, bank->numChannels, n);
    }
    MultiBufferCopy(out, bank->sum, bank->numChannels, n);
}

/// The notches in series, skipping those whose bypass is in effect.
void NotchSeries(HumBank* bank, const float* const* in, float* const* out, size_t n) {
    const float* const* source = in;
    for (const auto& filter : bank->filters) {
        // Once a filter has run, `source` is `out`, so the later filters continue in place on its
        // result.
        if (!EqObjIsBypassed(filter.get())) {
            EqObjProcess(filter.get(), source, out, n);
            source = out;
        }
    }
    // When the caller passes one pointer array as both `in` and `out`, this is true even after
    // filters ran; the copy then skips every channel and the result stands.
    const bool noneRan = source == in;
    if (noneRan) {
        MultiBufferCopy(out, in, bank->numChannels, n);
    }
}

} // namespace

HumBank* HumBankCreate(float sampleRate, int numChannels, HumBankMode mode) {
    if (numChannels < 1 || numChannels > kHumMaxChannels) {
        return nullptr;
    }
    HumBank* bank = MemNew<HumBank>();
    if (!bank) {
        return nullptr;
    }
    bank->sampleRate = sampleRate;
    bank->numChannels = numChannels;
    bank->mode = mode;
    const EqType type = mode == kHumBandPass ? kEqBandpass : kEqNotch;
    bool made = true;
    for (auto& filter : bank->filters) {
        filter.reset(EqObjCreate(type, numChannels));
        made = made && filter;
    }
    if (IsBandPass(bank)) {
        // For two channels each block holds 1024 floats, and channel 1 starts at float 512.
        const size_t length = static_cast<size_t>(numChannels) * kHumPiece;
        bank->sumMemory = MemArray<float>(length);
        bank->bandMemory = MemArray<float>(length);
        made = made && bank->sumMemory && bank->bandMemory;
    }
    if (!made) {
        HumBankFree(bank);
        return nullptr;
    }
    if (IsBandPass(bank)) {
        for (size_t ch = 0; ch < static_cast<size_t>(numChannels); ++ch) {
            bank->sum[ch] = bank->sumMemory.data() + ch * kHumPiece;
            bank->band[ch] = bank->bandMemory.data() + ch * kHumPiece;
        }
    }
    HumBankUpdate(bank, false);
    return bank;
}

void HumBankFree(HumBank* bank) {
    MemDelete(bank);
}

void HumBankSetFundamental(HumBank* bank, float hz, bool crossfade) {
    bank->fundamental = hz;
    HumBankUpdate(bank, crossfade);
}

void HumBankSetWidth(HumBank* bank, float octaves, bool crossfade) {
    bank->width = octaves;
    HumBankUpdate(bank, crossfade);
}

void HumBankSetHarmonics(HumBank* bank, int harmonics, bool crossfade) {
    bank->harmonics = std::clamp(harmonics, 1, kHumHarmonics);
    HumBankUpdate(bank, crossfade);
}

void HumBankSetBypass(HumBank* bank, bool bypass, bool crossfade) {
    bank->bypass = bypass;
    HumBankUpdate(bank, crossfade);
}

void HumBankUpdate(HumBank* bank, bool crossfade) {
    for (int k = 1; k <= kHumHarmonics; ++k) {
        EqObj* filter = bank->filters[k - 1].get();
        // With three harmonics, k = 4 to 10 are silent; bypass silences all ten.
        const bool silent = k > bank->harmonics || bank->bypass;
        // The designs limit the centre to Nyquist.
        EqDesign design{bank->sampleRate, static_cast<float>(k) * bank->fundamental, bank->width, 0.0f, 1.0f};
        // A band-pass is silenced by a gain of 0, since passing its input through would add the
        // whole signal to the sum. In the series, a bypassed notch just leaves the signal alone.
        if (IsBandPass(bank)) {
            design.gain = silent ? 0.0f : 1.0f;
        } else {
            EqObjSetBypass(filter, silent, crossfade);
        }
        EqObjSetDesign(filter, design, crossfade);
    }
}

void HumBankSetRampLen(HumBank* bank, size_t n) {
    for (auto& filter : bank->filters) {
        EqObjSetInterpCount(filter.get(), n);
    }
}

void HumBankProcess(HumBank* bank, const float* const* in, float* const* out, size_t n) {
    if (!IsBandPass(bank)) {
        // The flag changes at once, but a filter's bypass may still be fading in, so both are
        // tested.
        const bool bankIsOff = bank->bypass && EqObjIsBypassed(bank->filters[0].get());
        if (bankIsOff) {
            MultiBufferCopy(out, in, bank->numChannels, n);
        } else {
            NotchSeries(bank, in, out, n);
        }
        return;
    }
    const float* pieceIn[kHumMaxChannels];
    float* pieceOut[kHumMaxChannels];
    // 1200 samples run as 512, 512 and 176, since `sum` and `band` hold only 512 per channel.
    for (size_t done = 0; done < n; done += kHumPiece) {
        for (int ch = 0; ch < bank->numChannels; ++ch) {
            pieceIn[ch] = in[ch] + done;
            pieceOut[ch] = out[ch] + done;
        }
        BandPassPiece(bank, pieceIn, pieceOut, std::min(kHumPiece, n - done));
    }
}

void HumBankReset(HumBank* bank) {
    for (auto& filter : bank->filters) {
        EqObjReset(filter.get());
    }
}
