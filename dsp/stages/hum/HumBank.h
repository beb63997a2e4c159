#pragma once
/// A bank of ten second-order filters on the harmonics of a hum fundamental.
/// In notch mode it takes the first H harmonics out of the signal, the filters
/// in series; in band-pass mode it keeps only them, the filters in parallel
/// (with the band-pass's phase inversion at each centre, so the sum is the
/// hum with its sign turned). Each filter is 'width' octaves wide at its
/// -3 dB points. Changes glide or crossfade over the interpolation count (see
/// `EqObj`); a change that arrives while a filter's previous one runs waits.
///
/// Audio thread only, apart from creation and freeing; only creation allocates.

#include "blocks/EqObj.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kHumHarmonics = 10;
inline constexpr int kHumMaxChannels = 2;
inline constexpr size_t kHumPiece = 512; ///< samples: band-pass mode works in pieces of at most this

enum HumBankMode : int32_t {
    kHumNotch = 0,
    kHumBandPass = 1,
};

struct HumBank {
    float sampleRate = 0.0f;
    int32_t numChannels = 0;                            ///< at most 2
    MemHandle<EqObj, EqObjFree> filters[kHumHarmonics]; ///< filter k - 1 sits on harmonic k
    /// Band-pass mode only: per channel, the sum and one filter's output.
    MemArray<float> sumMemory;
    MemArray<float> bandMemory;
    float* sum[kHumMaxChannels] = {};
    float* band[kHumMaxChannels] = {};
    float fundamental = 60.0f; ///< Hz
    float width = 0.1f;        ///< octaves between the -3 dB points
    int32_t harmonics = 1;     ///< H, 1 to 10
    int32_t mode = kHumNotch;  ///< `HumBankMode`
    bool bypass = false;
};

/// Designs the filters at once for 60 Hz, 0.1 octave, one harmonic. Null
/// when an allocation fails or the channel count is not 1 or 2.
HumBank* HumBankCreate(float sampleRate, int numChannels, HumBankMode mode);
void HumBankFree(HumBank* bank);

/// Each stores its value and updates every filter, crossfading or gliding when
/// `crossfade` is set, else at once.
void HumBankSetFundamental(HumBank* bank, float hz, bool crossfade);
void HumBankSetWidth(HumBank* bank, float octaves, bool crossfade);
/// Clamped to 1..10.
void HumBankSetHarmonics(HumBank* bank, int harmonics, bool crossfade);
void HumBankSetBypass(HumBank* bank, bool bypass, bool crossfade);
/// Gives every filter its design from the stored values.
void HumBankUpdate(HumBank* bank, bool crossfade);
/// The length of the changes that start after this call, samples.
void HumBankSetRampLen(HumBank* bank, size_t n);

/// in[c] may equal out[c].
void HumBankProcess(HumBank* bank, const float* const* in, float* const* out, size_t n);
/// Ends every running change at its target, applies the waiting ones and
/// clears the filter memories.
void HumBankReset(HumBank* bank);
