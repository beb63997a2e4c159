/*
 * Runs each channel through a chain of second-order sections and scales the end of the chain by
 * one gain. Both design widths and the raw arrays pass through one template, which widens the
 * coefficients to double and then zeroes the state. Coefficients are shared between channels,
 * while each channel has its own stretch of the state array. The arrays are used unchecked, so
 * creation or init must have succeeded before a load or a process call.
 */
#include "blocks/IirCascade.h"

#include <algorithm>

namespace {

/// The one body of the loads of both widths.
template <class T>
void LoadSections(IirCascade* cascade, int numSections, const T* num, const T* den, T gain) {
    cascade->numSections = std::clamp(numSections, 0, cascade->maxSections);
    cascade->gain = static_cast<double>(gain);
    for (size_t i = 0; i < static_cast<size_t>(cascade->numSections); ++i) {
        // The initializer follows the field order a2, b2, a1, b1, so reordering the struct would
        // silently swap coefficients. Section 1 takes a1 from den[2] and a2 from den[3].
        cascade->sections[i] = {static_cast<double>(den[2 * i + 1]), static_cast<double>(num[2 * i + 1]),
                                static_cast<double>(den[2 * i]), static_cast<double>(num[2 * i])};
    }
    IirCascadeClear(cascade);
}

} // namespace

IirCascade* IirCascadeCreate(int numChannels, int maxSections) {
    IirCascade* cascade = MemNew<IirCascade>();
    if (cascade && !IirCascadeInit(cascade, numChannels, maxSections)) {
        MemDelete(cascade);
        return nullptr;
    }
    return cascade;
}

bool IirCascadeInit(IirCascade* cascade, int numChannels, int maxSections) {
    *cascade = IirCascade{};
    if (numChannels < 1 || maxSections < 1) {
        return false;
    }
    cascade->numChannels = numChannels;
    cascade->maxSections = maxSections;
    cascade->numSections = maxSections;
    const auto sections = static_cast<size_t>(maxSections);
    cascade->sections = MemArray<IirSection>(sections);
    cascade->state = MemArray<IirSectionState>(static_cast<size_t>(numChannels) * sections);
    if (!cascade->sections || !cascade->state) {
        IirCascadeFreeArrays(cascade);
        return false;
    }
    return true;
}

void IirCascadeFree(IirCascade* cascade) {
    MemDelete(cascade);
}

void IirCascadeFreeArrays(IirCascade* cascade) {
    cascade->sections.release();
    cascade->state.release();
}

void IirCascadeLoad(IirCascade* cascade, const IirDesign* design) {
    LoadSections(cascade, design->numSections, design->num, design->den, design->gain);
}

void IirCascadeLoad(IirCascade* cascade, const IirDesignFloat* design) {
    LoadSections(cascade, design->numSections, design->num, design->den, design->gain);
}

void IirCascadeLoadSections(IirCascade* cascade, const double* num, const double* den, double gain) {
    // The count already in use decides how much is read: both arrays must hold twice that many
    // values.
    LoadSections(cascade, cascade->numSections, num, den, gain);
}

void IirCascadeSetNumSections(IirCascade* cascade, int n) {
    // State is kept, so a section brought back into use resumes from the values it last had.
    cascade->numSections = std::clamp(n, 0, cascade->maxSections);
}

void IirCascadeProcess(IirCascade* cascade, const float* const* in, float* const* out, size_t n) {
    const auto numSections = static_cast<size_t>(cascade->numSections);
    const IirSection* sections = cascade->sections.data();
    for (size_t ch = 0; ch < static_cast<size_t>(cascade->numChannels); ++ch) {
        // The stride is maxSections, not the count in use, so changing that count never moves a
        // channel's state. With maxSections 4, channel 2 starts at entry 8.
        IirSectionState* state = cascade->state.data() + ch * static_cast<size_t>(cascade->maxSections);
        const float* x = in[ch];
        float* y = out[ch];
        for (size_t i = 0; i < n; ++i) {
            double v = static_cast<double>(x[i]);
            for (size_t k = 0; k < numSections; ++k) {
                const IirSection& c = sections[k];
                IirSectionState& s = state[k];
                const double w = v - c.a2 * s.s0 - c.a1 * s.s1; // direct form II
                // The result becomes the next section's input. With no sections in use, v stays
                // the input and only the gain applies.
                v = w + c.b1 * s.s1 + c.b2 * s.s0;
                // The older value must be replaced first, or w[n-1] would be lost.
                s.s0 = s.s1;
                s.s1 = w;
            }
            y[i] = static_cast<float>(v * cascade->gain);
        }
    }
}

void IirCascadeClear(IirCascade* cascade) {
    cascade->state.clear();
}
