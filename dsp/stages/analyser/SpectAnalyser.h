#pragma once
/// A spectrum analyser for a display: Hann-windowed frames of the input, one
/// every hop, handed over as power spectra through a spectrum holder. Power is
/// scaled by (4 / frame length)^2, so that a full-scale sine centred on a bin
/// reads 1. Processing runs on the audio thread and allocates nothing; reads
/// come from the display side.

#include "blocks/RealFft.h"
#include "blocks/SpectData.h"
#include "support/Memory.h"

#include <array>
#include <cstddef>

inline constexpr int kSpectAnalyserMaxChannels = 2;

struct SpectAnalyserConfig {
    int frameLength = 0;      ///< samples per frame
    int fftSize = 0;          ///< a power of two, at least the frame length; frames are zero-padded to it
    int overlap = 0;          ///< frames per frame length: the hop is frameLength / overlap
    bool peakHold = false;    ///< keep each bin's maximum until the display reads
    bool sumChannels = false; ///< analyse the average of the channels as one
};

struct SpectAnalyser {
    SpectAnalyserConfig config;
    int inputChannels = 0; ///< at most 2
    int ringCount = 0;     ///< 1 when summing, else the input channels
    size_t hop = 0;
    size_t bins = 0;                                              ///< fftSize / 2 + 1
    float scale = 0.0f;                                           ///< 4 / frame length
    std::array<MemArray<float>, kSpectAnalyserMaxChannels> rings; ///< the last frame length of input
    size_t writePos = 0;
    size_t hopPos = 0;
    MemArray<float> work;                       ///< 2 fftSize: the frame, then its spectrum
    MemArray<float> power;                      ///< bins
    MemArray<float> window;                     ///< frame length
    MemHandle<SpectData, SpectDataFree> holder; ///< {fftSize, ringCount}
    MemHandle<RealFft, FftFree> fft;
};

/// {m, m, 2, off, off} with m the smallest power of two at least n.
SpectAnalyserConfig SpectAnalyserConfigInit(int n);
/// What the restoration chain runs: frames of about 0.7 s (32768 samples at
/// 44.1 and 48 kHz), FFT of the same size, overlap 2, channels summed, no peak hold.
SpectAnalyserConfig SpectAnalyserConfigForRate(float sampleRate);

/// Builds the analyser in a record that the caller owns, replacing whatever it
/// held. False when the configuration is unusable or memory ran out; the
/// record is then empty.
bool SpectAnalyserCreate(SpectAnalyser* a, const SpectAnalyserConfig* config, int channels);
/// Takes n samples of each input channel; a frame is analysed at every hop.
void SpectAnalyserProcess(SpectAnalyser* a, const float* const* in, size_t n);
/// Silence in the rings, the positions at 0 and the holder cleared.
void SpectAnalyserReset(SpectAnalyser* a);
/// `SpectDataRead` of the holder.
bool SpectAnalyserRead(SpectAnalyser* a, float* const* out);
/// {fftSize, ringCount}.
SpectFormat SpectAnalyserGetFormat(const SpectAnalyser* a);
/// Frees what `SpectAnalyserCreate` built; the record stays, empty.
void SpectAnalyserDestroy(SpectAnalyser* a);

/// An analyser on the heap: null when the configuration is unusable or memory ran out.
SpectAnalyser* SpectAnalyserNew(const SpectAnalyserConfig* config, int channels);
/// Destroys and frees an analyser from `SpectAnalyserNew`; ignores null.
void SpectAnalyserFree(SpectAnalyser* a);
