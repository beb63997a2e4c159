#pragma once
/// A multichannel cascade of second-order IIR sections, each with b0 = 1, and
/// one output gain:
///
///     H(z) = gain * prod (1 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
///
/// Coefficients and state are 64-bit doubles (steep sections at low cutoffs
/// need them); audio is 32-bit float. Not thread-safe: its owner sets and runs
/// it on the audio thread. Only creation allocates.

#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

/// A design to load, owned by the caller; its arrays must outlive its use.
/// The steep designs are doubles; the built-in pass-through is floats.
template <class T>
struct IirDesignOf {
    int32_t numSections = 0;
    const T* num = nullptr; ///< 2 x numSections: b1, b2 of each section
    const T* den = nullptr; ///< 2 x numSections: a1, a2 of each section
    T gain = 0;
};
using IirDesign = IirDesignOf<double>;
using IirDesignFloat = IirDesignOf<float>;

/// One section's coefficients, in their stored order.
struct IirSection {
    double a2 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double b1 = 0.0;
};

/// One section's memory of one channel.
struct IirSectionState {
    double s0 = 0.0; ///< w[n-2]
    double s1 = 0.0; ///< w[n-1]
};

struct IirCascade {
    int32_t numChannels = 0;
    int32_t maxSections = 0;
    int32_t numSections = 0;         ///< in use, at most maxSections
    double gain = 0.0;               ///< 0 (silence) until a design is loaded
    MemArray<IirSection> sections;   ///< maxSections
    MemArray<IirSectionState> state; ///< numChannels x maxSections, channel by channel
};

/// All zero, with every section in use. Null when an allocation fails or a
/// count is below 1.
IirCascade* IirCascadeCreate(int numChannels, int maxSections);
/// The same on an object that the caller holds; false when an allocation
/// fails, with nothing left allocated.
bool IirCascadeInit(IirCascade* cascade, int numChannels, int maxSections);
/// Releases the arrays and the object. Ignores null.
void IirCascadeFree(IirCascade* cascade);
/// Releases only the arrays, for an object set up with `IirCascadeInit`.
void IirCascadeFreeArrays(IirCascade* cascade);

/// Takes min(maxSections, design sections) sections and the gain, and clears
/// every channel's state: a loaded filter starts from silence.
void IirCascadeLoad(IirCascade* cascade, const IirDesign* design);
void IirCascadeLoad(IirCascade* cascade, const IirDesignFloat* design);
/// Loads numSections sections from the two arrays (as in `IirDesignOf`) and the gain.
void IirCascadeLoadSections(IirCascade* cascade, const double* num, const double* den, double gain);

/// min(maxSections, n).
void IirCascadeSetNumSections(IirCascade* cascade, int n);

/// Filters numChannels channels of n samples; in[c] may equal out[c].
void IirCascadeProcess(IirCascade* cascade, const float* const* in, float* const* out, size_t n);

/// Every channel's state to 0.
void IirCascadeClear(IirCascade* cascade);
