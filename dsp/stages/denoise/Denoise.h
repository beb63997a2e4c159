#pragma once
/// Spectral noise reduction. The input is cut into frames of B samples every
/// hop H = B/4, Hann-windowed and transformed with N = 4B points; each bin's
/// power is compared with the channel's noise profile, bins close to the noise
/// are attenuated by a smoothed gain down to an amount floor, and the frames
/// are put back together by overlap-add.
///
/// Block length B by rate (nearest of the eleven table rates): 128 at 8 and
/// 11.025 kHz, 256 at 16 and 22.05, 512 at 32 to 48, 1024 at 88.2 and 96, 2048
/// at 176.4 and 192. Latency: B + H samples (640 at 44.1 and 48 kHz).
///
/// The noise profile comes from 31 floor points per channel, 20 Hz to 20 kHz
/// in equal ratios, either set one by one or learned: a learning phase averages
/// the power spectra of a stretch of input and reduces them to the floor points.
/// Floor levels are in display dB, where a full-scale sine in one bin reads 0.
///
/// Threads: processing, reset and the setters run on the audio thread (or on
/// the creating thread before any audio); setters only mark what they change,
/// and it takes effect at the next `DenoiseProcess`. The three spectrum holders
/// are read from the display side. Nothing here allocates after creation.

#include "blocks/RealFft.h"
#include "blocks/SpectData.h"
#include "blocks/TableLookup.h"
#include "support/Memory.h"

#include <array>
#include <cstddef>

inline constexpr int kDenoiseMaxChannels = 2;
inline constexpr int kDenoiseFloorPoints = 31;
inline constexpr int kDenoiseBands = 11;  ///< 20 Hz to 20 kHz in equal ratios
inline constexpr int kDenoiseHistory = 4; ///< hops of energy history for auto attack
inline constexpr float kDenoiseFloorMinDb = -160.0f;

/// The gain curves over the ratio r of noise (times threshold) to bin power.
enum DenoiseKnee : int {
    kDenoiseKneeSoft = 0,   ///< 1 - sqrt(r)
    kDenoiseKneeMedium = 1, ///< 1 - r
    kDenoiseKneeHard = 2,   ///< sqrt(1 - r)
};

/// The four parameters shaped over the bands, in the order their curves are rebuilt.
enum DenoiseBandKind : int {
    kDenoiseAmount = 0,  ///< dB of the deepest reduction -> smallest gain
    kDenoiseThresh = 1,  ///< dB above the noise at which reduction ends -> power ratio
    kDenoiseAttack = 2,  ///< ms for a gain to rise -> smoothing coefficient per frame
    kDenoiseRelease = 3, ///< ms for a gain to fall -> smoothing coefficient per frame
    kDenoiseBandKinds = 4,
};

/// A value with a scale per band, spread over the bins.
struct BandParam {
    float value = 0.0f;                   ///< dB or ms
    MemArray<float> curve;                ///< one mapped value per bin
    float scales[kDenoiseBands] = {};     ///< multiply the value per band
    float bandValues[kDenoiseBands] = {}; ///< mapped values at the band centres
    bool dirty = false;                   ///< the curve is rebuilt at the next call
};

/// One channel's signal path and noise state.
struct DenoiseChannel {
    MemArray<float> inputRing;                       ///< B + H samples of DC-blocked input
    MemArray<float> outputRing;                      ///< B + 2H samples of overlap-add accumulator
    MemArray<float> accumulator;                     ///< bins: power summed while learning
    MemArray<float> profile;                         ///< bins: noise power
    MemArray<float> smoothedGain;                    ///< bins: gain of the previous frame
    Breakpoint floorCurve[kDenoiseFloorPoints] = {}; ///< {Hz, power level in dB} of the profile
    float floors[kDenoiseFloorPoints] = {};          ///< display dB, learned or set
    float energy[kDenoiseHistory] = {};              ///< mean square of recent hops
    float heldEnergy[kDenoiseHistory] = {};          ///< decaying maximum of the energy
    double dcState = 0.0;
};

struct DenoiseLearn {
    bool mode = false;    ///< "Noise learn": armed until the first non-silent hop
    bool active = false;  ///< a learning phase runs
    bool manual = false;  ///< the phase ends when the mode is switched off, not by time
    int frames = 0;       ///< frames averaged so far
    int frameTarget = 0;  ///< frames of a timed phase
    float seconds = 0.0f; ///< learn time
};

/// A first-order high-pass at 10 Hz: w = x + pole w', y = gain (w - w').
struct DenoiseDcBlocker {
    double pole = 0.0;
    double gain = 1.0;
    bool passes = false; ///< no rate to filter at: the input passes unchanged
};

using DenoiseLearnCallback = void (*)(void* user);

struct Denoise {
    float sampleRate = 0.0f;
    int numChannels = 0;
    size_t blockLen = 0;    ///< B
    size_t hop = 0;         ///< H = B / 4
    size_t fftSize = 0;     ///< N = 4B
    size_t bins = 0;        ///< K = N / 2 + 1
    float specScale = 0.0f; ///< S = 4 / B: power times S^2 reads a full-scale sine as 1
    float dbOffset = 0.0f;  ///< O = -20 log10 S: profile dB minus display dB
    float frameRate = 0.0f; ///< frames per second, sr / H

    size_t inputPos = 0;  ///< in the input rings
    size_t outputPos = 0; ///< in the output rings
    size_t hopPos = 0;    ///< samples into the current hop
    std::array<DenoiseChannel, kDenoiseMaxChannels> channels;

    MemArray<float> work;        ///< 2N: the frame, then its spectrum as (re, im) pairs
    MemArray<float> power;       ///< K: power of the current frame
    MemArray<float> outSpectrum; ///< K: power after the gains, for the display
    MemArray<float> window;      ///< B: analysis window
    MemArray<float> fadeIn;      ///< H: for the part of a frame that wrapped around
    MemArray<float> fadeOut;     ///< H: for the tail after the block
    MemArray<float> smoothed;    ///< K: a profile smoothed for its floors
    MemArray<float> kernel;      ///< the smoothing kernel

    SpectFormat spectFormat;                            ///< {N, channels}
    MemHandle<SpectData, SpectDataFree> inputSpectrum;  ///< maximum since the last read
    MemHandle<SpectData, SpectDataFree> outputSpectrum; ///< maximum since the last read
    MemHandle<SpectData, SpectDataFree> noiseSpectrum;  ///< the profile

    bool floorsChanged = false; ///< rebuild the profiles before the next block
    const KneeTable* knee = nullptr;
    DenoiseLearn learn;
    std::array<BandParam, kDenoiseBandKinds> bands;
    int bandBins[kDenoiseBands] = {}; ///< centre bin of each band

    bool autoAttack = true; ///< follow sudden rises and falls of the energy at once
    float heldDecay = 0.0f; ///< per hop
    int historyIndex = 0;

    DenoiseDcBlocker dc;
    DenoiseLearnCallback onLearned = nullptr;
    void* learnedUser = nullptr;
    MemHandle<RealFft, FftFree> fft;
};

/// A denoiser for up to two channels (more are ignored); null when memory ran out.
Denoise* DenoiseCreate(float sampleRate, int numChannels);
/// Builds a denoiser in a record that the caller owns, replacing whatever it
/// held. Returns false when memory ran out; the record is then empty.
bool DenoiseInit(Denoise* d, float sampleRate, int numChannels);
/// Frees what `DenoiseInit` built; the record stays, empty.
void DenoiseDestroy(Denoise* d);
/// Ignores null.
void DenoiseFree(Denoise* d);

/// Processes n samples of each channel. `in` and `out` may be the same
/// buffers. `removed` receives the delayed input minus the output.
void DenoiseProcess(Denoise* d, const float* const* in, float* const* out, float* const* removed, size_t n);
/// Clears the signal path: rings, positions and DC blockers. The profiles,
/// gains, learning state and spectra stay.
void DenoiseReset(Denoise* d);
/// B + H samples.
size_t DenoiseGetLatency(const Denoise* d);

/// Band parameters: a value (dB or ms) and a scale for each band 0..10;
/// a band outside that range is ignored.
void DenoiseSetThresh(Denoise* d, float dB);
void DenoiseSetAmount(Denoise* d, float dB);
void DenoiseSetAttack(Denoise* d, float ms);
void DenoiseSetRelease(Denoise* d, float ms);
void DenoiseSetThrScale(Denoise* d, int band, float scale);
void DenoiseSetAmtScale(Denoise* d, int band, float scale);
void DenoiseSetAttScale(Denoise* d, int band, float scale);
void DenoiseSetRelScale(Denoise* d, int band, float scale);

/// A `DenoiseKnee`; indexes outside 0..2 take the nearest end.
void DenoiseSetKnee(Denoise* d, int index);
/// The shared gain curve for a knee index, clamped as above.
const KneeTable* DenoiseKneeCurve(int index);

/// Arms learning (the phase starts at the first hop with a sample above
/// 1.192092896e-7) or disarms it. Switching off during a timed phase aborts it
/// and rebuilds the profiles from the previous floors; in manual mode it ends
/// the phase at the next hop, which then completes. A completed phase clears
/// the mode, so each switch-on learns once.
void DenoiseSetLearnMode(Denoise* d, bool on);
/// Learn time in seconds for a timed phase; `manual` ends phases by the mode instead.
void DenoiseSetLearnTime(Denoise* d, bool manual, float seconds);
/// Told on the audio thread, inside `DenoiseProcess`, when a phase completes
/// and the learned floors can be read.
void DenoiseSetLearnCallback(Denoise* d, DenoiseLearnCallback callback, void* user);

/// Switching it on also clears the energy history.
void DenoiseSetAutoAttack(Denoise* d, bool on);
void DenoiseClearEnergyHistory(Denoise* d);

/// Floor point 0..30 of a channel in display dB. The setter ignores channels
/// and points out of range; the getter gives -160 for them.
void DenoiseSetFloor(Denoise* d, int channel, int point, float dB);
float DenoiseGetFloor(const Denoise* d, int channel, int point);

/// Display side: `SpectDataRead` of the input, output and noise spectra (K
/// values per channel, power times S^2).
bool DenoiseReadInputSpectrum(Denoise* d, float* const* out);
bool DenoiseReadOutputSpectrum(Denoise* d, float* const* out);
bool DenoiseReadNoiseSpectrum(Denoise* d, float* const* out);
/// {N, channels}.
SpectFormat DenoiseGetSpectrumFormat(const Denoise* d);
