/*
 * Applies one gain to several channels, either constant or moving in a straight line. Setting a
 * target only records the step and length; processing then spends the ramp across as many blocks
 * as it needs and fills the rest of each block with the steady gain.
 */
#include "blocks/RampGain.h"

#include "support/Memory.h"

#include <algorithm>

RampGain* RampGainCreate(int numChannels) {
    RampGain* g = MemNew<RampGain>();
    if (g) {
        g->numChannels = numChannels;
    }
    return g;
}

void RampGainFree(RampGain* g) {
    MemDelete(g);
}

void RampGainSetRampLen(RampGain* g, uint64_t n) {
    g->rampLen = n;
}

void RampGainSetTarget(RampGain* g, float x, bool ramp) {
    const bool glide = ramp && g->rampLen != 0 && x != g->gain;
    if (glide) {
        g->target = x;
        g->rampLeft = g->rampLen;
        // Starts from the present gain, so a new target in mid-ramp causes no jump, and takes the
        // full length again. From 1 to 0 over 128 samples the step is -0.0078125.
        g->step = (x - g->gain) / static_cast<float>(g->rampLen);
    } else {
        // Also when x is the current gain: a ramp left running would carry the
        // gain away from the value just asked for.
        RampGainSetGain(g, x);
    }
}

void RampGainSetGain(RampGain* g, float x) {
    g->gain = x;
    g->rampLeft = 0;
}

float RampKernel(const float* in, float* out, size_t n, float gain, float step) {
    for (size_t i = 0; i < n; ++i) {
        out[i] = gain * in[i];
        // Stepping after the multiply gives the first sample the old gain: from 0 with step 0.25,
        // four samples get 0, 0.25, 0.5 and 0.75, and 1 is returned.
        gain += step;
    }
    return gain;
}

float RampKernelMulti(const float* const* in, float* const* out, int numChannels, size_t n, float gain,
                      float step) {
    // With no channels the gain comes back unchanged.
    float running = gain;
    for (int c = 0; c < numChannels; ++c) {
        running = RampKernel(in[c], out[c], n, gain, step); // every channel walks the same path
    }
    return running;
}

void GainKernel(const float* in, float* out, size_t n, float gain) {
    for (size_t i = 0; i < n; ++i) {
        out[i] = gain * in[i];
    }
}

void GainKernelMulti(const float* const* in, float* const* out, int numChannels, size_t n, float gain) {
    for (int c = 0; c < numChannels; ++c) {
        GainKernel(in[c], out[c], n, gain);
    }
}

void RampGainProcess(RampGain* g, const float* const* in, float* const* out, size_t n) {
    size_t done = 0;
    if (g->rampLeft > 0) {
        // A ramp of 128 in blocks of 100 takes 100 samples, then 28, leaving 72 at the target.
        const size_t m = static_cast<size_t>(std::min<uint64_t>(g->rampLeft, n));
        g->gain = RampKernelMulti(in, out, g->numChannels, m, g->gain, g->step);
        g->rampLeft -= m;
        if (g->rampLeft == 0) {
            g->gain = g->target; // exactly, whatever the summed steps gave
        }
        done = m;
    }
    for (int c = 0; c < g->numChannels; ++c) {
        GainKernel(in[c] + done, out[c] + done, n - done, g->gain);
    }
}
