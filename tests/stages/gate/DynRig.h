#pragma once
/// Driving the dynamics processor and the gate as the chain does: through
/// `FxProcess`, with parameters written from the control side between calls.

#include "common/Signals.h"
#include "effect/Fx.h"

#include <algorithm>
#include <cstddef>

namespace dynrig {

/// Runs a mono signal through `fx` in calls of `block` samples, calling
/// `before(pos)` ahead of each call. A gate's monitor output goes to `monitor`
/// when given (its samples start out as `monitorFill`).
template <class Before>
sig::Signal Run(Fx* fx, const sig::Signal& in, size_t block, Before&& before, sig::Signal* monitor = nullptr,
                float monitorFill = 0.0f) {
    sig::Signal out(in.size());
    sig::Signal removed(in.size(), monitorFill);
    for (size_t pos = 0; pos < in.size(); pos += block) {
        before(pos);
        float* ins[1] = {const_cast<float*>(in.data()) + pos};
        float* outs[2] = {out.data() + pos, removed.data() + pos};
        FxProcess(fx, ins, outs, std::min(block, in.size() - pos));
    }
    if (monitor) {
        *monitor = removed;
    }
    return out;
}

inline sig::Signal Run(Fx* fx, const sig::Signal& in, size_t block = 256, sig::Signal* monitor = nullptr) {
    return Run(
        fx, in, block, [](size_t) {}, monitor);
}

/// A `before` for `Run` that acts once, ahead of the first call that starts
/// at or after `at`.
template <class Act>
auto Once(size_t at, Act act) {
    return [at, act, done = false](size_t pos) mutable {
        if (!done && pos >= at) {
            done = true;
            act();
        }
    };
}

/// The peak of the last `n` samples, dB.
inline double TailPeakDb(const sig::Signal& s, size_t n) {
    return sig::ToDb(sig::Peak(s.data() + s.size() - n, n));
}

} // namespace dynrig
