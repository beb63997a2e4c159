#pragma once
/// A gain that glides linearly to each new value over a fixed number of
/// samples, shared by all channels. Every level control and every side of
/// every crossfade of the chain is one. Audio thread only (and the building
/// thread before processing starts).

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kRampGainDefaultLen = 128; ///< samples

struct RampGain {
    int32_t numChannels = 0;
    float gain = 1.0f;
    float step = 0.0f;                      ///< added after each sample of a ramp
    float target = 0.0f;                    ///< the gain at the end of the running ramp
    uint64_t rampLen = kRampGainDefaultLen; ///< samples
    uint64_t rampLeft = 0;                  ///< 0 while steady
};

RampGain* RampGainCreate(int numChannels); ///< null when out of memory
void RampGainFree(RampGain* g);
/// A running ramp keeps its step and length.
void RampGainSetRampLen(RampGain* g, uint64_t n);
/// Glides to x over rampLen samples when `ramp` is set, rampLen is not 0 and x
/// differs from the gain; otherwise takes x at once and ends any running ramp.
void RampGainSetTarget(RampGain* g, float x, bool ramp);
/// Takes x at once and ends any running ramp.
void RampGainSetGain(RampGain* g, float x);
/// out = in x gain; `in` may equal `out`. A ramp advances only while processed.
void RampGainProcess(RampGain* g, const float* const* in, float* const* out, size_t n);

/// The kernels: a ramp (multiply, then step the running gain) and a constant
/// gain, each for one channel and for several. The ramp forms return the
/// running gain after the last sample.
float RampKernel(const float* in, float* out, size_t n, float gain, float step);
float RampKernelMulti(const float* const* in, float* const* out, int numChannels, size_t n, float gain,
                      float step);
void GainKernel(const float* in, float* out, size_t n, float gain);
void GainKernelMulti(const float* const* in, float* const* out, int numChannels, size_t n, float gain);
