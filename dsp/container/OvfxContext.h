#pragma once
/// The stream format an effect is built for. The container's `NewContext`
/// makes one, the caller fills it in and hands it to `CreateEffect`, which
/// owns it from then on (a refused context stays the caller's, to `delete`).
/// Control threads only.

#include "support/Memory.h"

class OvfxContext : public MemObject {
public:
    OvfxContext() = default;
    virtual ~OvfxContext() = default;
    OvfxContext(const OvfxContext&) = delete;
    OvfxContext& operator=(const OvfxContext&) = delete;

    /// True for another context of the same rate and channel counts.
    virtual bool Equals(const OvfxContext* other) const {
        return other && numIn == other->numIn && numSc == other->numSc && numOut == other->numOut &&
               sampleRate == other->sampleRate;
    }

    float sampleRate = 48000.0f; ///< Hz
    int numIn = 2;               ///< main input channels
    int numSc = 0;               ///< side-chain input channels
    int numOut = 2;
};
