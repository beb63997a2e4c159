#include "blocks/FirFilter.h"

#include "support/OvLog.h"

#include <algorithm>

namespace {

/// The order the arrays were sized for.
int MaxOrder(const FirFilter& f) {
    return static_cast<int>(f.coeffs.size()) - 1;
}

/// Writes the history into `dst`, oldest first.
void CopyHistoryInTimeOrder(const FirFilter& f, float* dst) {
    const size_t order = static_cast<size_t>(f.order);
    const size_t position = static_cast<size_t>(f.position);
    const float* h = f.history.data();
    std::copy_n(h + position, order - position, dst);
    std::copy_n(h, position, dst + (order - position));
}

/// Advances the ring over x[0] to x[n - 1] as if they were written one by one;
/// only the newest `order` of them and of the history survive.
void PushHistory(FirFilter& f, const float* x, size_t n) {
    const size_t order = static_cast<size_t>(f.order);
    if (order == 0) {
        return;
    }
    const size_t kept = std::min(n, order);
    const float* newest = x + (n - kept);
    const size_t slot = (static_cast<size_t>(f.position) + (n - kept)) % order;
    const size_t beforeWrap = std::min(kept, order - slot);
    float* h = f.history.data();
    std::copy_n(newest, beforeWrap, h + slot);
    std::copy_n(newest + beforeWrap, kept - beforeWrap, h);
    f.position = static_cast<int>((slot + kept) % order);
}

/// Lays the history and n <= kFirFilterBlock inputs out in the scratch buffer
/// in time order, so that the taps of output j are line[j] (oldest, c[order])
/// to line[j + order] (current input, c[0]). The input is read in full before
/// anything is written, which makes in-place filtering safe.
const float* LayOut(FirFilter& f, const float* in, size_t n) {
    float* line = f.scratch.data();
    CopyHistoryInTimeOrder(f, line);
    std::copy_n(in, n, line + f.order);
    return line;
}

void FixedBlock(FirFilter& f, const float* line, float* out, size_t n) {
    const size_t order = static_cast<size_t>(f.order);
    const float* c = f.coeffs.data();
    // One tap at a time over the whole block: each output still sums its
    // products oldest first, and the inner loop runs across outputs, which
    // the compiler vectorises without reassociating anything.
    const float oldest = c[order];
    for (size_t j = 0; j < n; ++j) {
        out[j] = oldest * line[j];
    }
    for (size_t k = order; k-- > 0;) {
        const float ck = c[k];
        const float* x = line + (order - k);
        for (size_t j = 0; j < n; ++j) {
            out[j] += ck * x[j];
        }
    }
}

void InterpBlock(FirFilter& f, const float* line, float* out, size_t n) {
    const size_t order = static_cast<size_t>(f.order);
    float* c = f.coeffs.data();
    const float* inc = f.increments.data();
    for (size_t j = 0; j < n; ++j) {
        const float* x = line + j;
        float y = c[order] * x[0];
        c[order] += inc[order];
        for (size_t t = 1; t <= order; ++t) {
            const size_t k = order - t;
            y += c[k] * x[t];
            c[k] += inc[k];
        }
        if (out) {
            out[j] = y;
        }
    }
}

/// Runs `block` over n samples, one scratch layout at a time. `out` may be
/// null when the output is not wanted.
template <class Block>
void ForEachBlock(FirFilter& f, const float* in, float* out, size_t n, Block block) {
    for (size_t done = 0; done < n;) {
        const size_t m = std::min(n - done, kFirFilterBlock);
        const float* line = LayOut(f, in + done, m);
        block(f, line, out ? out + done : nullptr, m);
        PushHistory(f, line + f.order, m);
        done += m;
    }
}

/// The one body of `FirFilterProcess` and `FirFilterSkip` (out null).
void Run(FirFilter& f, const float* in, float* out, size_t n) {
    size_t done = 0;
    if (f.interpCount > 0) {
        done = static_cast<size_t>(std::min<uint64_t>(f.interpCount, n));
        ForEachBlock(f, in, out, done, InterpBlock);
        f.interpCount -= done;
        if (f.interpCount == 0) {
            FirFilterApplyOrder(&f);
        }
    }
    if (out) {
        ForEachBlock(f, in + done, out + done, n - done, FixedBlock);
    } else {
        PushHistory(f, in + done, n - done);
    }
}

} // namespace

FirFilter* FirFilterCreate(int order, const float* coefficients) {
    if (order < 0) {
        return nullptr;
    }
    FirFilter* f = MemNew<FirFilter>();
    if (!f) {
        return nullptr;
    }
    const size_t taps = static_cast<size_t>(order) + 1;
    f->history = MemArray<float>(taps);
    f->coeffs = MemArray<float>(taps);
    f->increments = MemArray<float>(taps);
    f->scratch = MemArray<float>(static_cast<size_t>(order) + kFirFilterBlock);
    if (!f->history || !f->coeffs || !f->increments || !f->scratch) {
        FirFilterFree(f);
        return nullptr;
    }
    f->order = order;
    f->newOrder = order;
    if (coefficients) {
        FirFilterSetCoeff(f, coefficients);
    }
    return f;
}

void FirFilterSetCoeff(FirFilter* f, const float* b) {
    if (f && f->coeffs && b) {
        std::copy_n(b, f->order + 1, f->coeffs.data());
        return;
    }
    if (OvLogGetLevel() >= kOvLogError) {
        OvLogError("FirFilter", "FirFilterSetCoeff: f %p b %p order %d", static_cast<const void*>(f),
                   static_cast<const void*>(b), f ? f->order : -1);
    }
}

void FirFilterProcess(FirFilter* f, const float* in, float* out, size_t n) {
    Run(*f, in, out, n);
}

void FirFilterSkip(FirFilter* f, const float* in, size_t n) {
    Run(*f, in, nullptr, n);
}

void FirFilterProcessFixed(FirFilter* f, const float* in, float* out, size_t n) {
    ForEachBlock(*f, in, out, n, FixedBlock);
}

void FirFilterProcessInterp(FirFilter* f, const float* in, float* out, size_t n) {
    ForEachBlock(*f, in, out, n, InterpBlock);
}

void FirFilterApplyOrder(FirFilter* f) {
    // The arrays cannot hold more than the order they were made for.
    const int next = std::clamp(f->newOrder, 0, MaxOrder(*f));
    f->newOrder = next;
    if (next == f->order) {
        return;
    }
    float* oldestFirst = f->scratch.data();
    CopyHistoryInTimeOrder(*f, oldestFirst);
    const size_t from = static_cast<size_t>(f->order);
    const size_t to = static_cast<size_t>(next);
    float* h = f->history.data();
    if (to > from) {
        std::fill_n(h, to - from, 0.0f);
        std::copy_n(oldestFirst, from, h + (to - from));
    } else {
        std::copy_n(oldestFirst + (from - to), to, h);
    }
    f->order = next;
    f->position = 0;
}

void FirFilterReset(FirFilter* f) {
    f->history.clear();
    f->position = 0;
}

void FirFilterFree(FirFilter* f) {
    MemDelete(f);
}

void FirFilterFreeBuffers(FirFilter* f) {
    if (f) {
        f->history.release();
        f->coeffs.release();
        f->increments.release();
        f->scratch.release();
    }
}
