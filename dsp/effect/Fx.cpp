/*
 * Drives an effect block by block and keeps the list of its parameters. `FxProcess` applies
 * pending values, prepares the effect if needed, then calls the virtual `process` once or in
 * control blocks. The virtual hooks have defaults that do nothing or allow everything, so an
 * effect overrides just what it needs. `prepared` and `controlPos` carry state from one call to
 * the next.
 */
#include "effect/Fx.h"

#include <algorithm>
#include <cstring>

void FxParamListInit(FxParamList* list, const char* name) {
    list->name = name ? name : "";
    list->items = MemArray<FxParam*>(kFxParamListInitialCapacity);
    list->capacity = static_cast<int32_t>(list->items.size());
    list->count = 0;
}

int FxParamListAdd(FxParamList* list, FxParam* p) {
    if (list->count == list->capacity) {
        // Doubles 16 to 32; a list whose first allocation failed has capacity 0 and goes to 2.
        MemArray<FxParam*> grown(static_cast<size_t>(std::max(list->capacity, 1)) * 2);
        if (!grown) {
            return -1; // registration happens only while effects are built
        }
        std::copy_n(list->items.data(), list->count, grown.data());
        list->items = std::move(grown);
        list->capacity = static_cast<int32_t>(list->items.size());
    }
    list->items[static_cast<size_t>(list->count)] = p;
    return list->count++;
}

FxParam* FxParamListGet(const FxParamList* list, int index) {
    return index >= 0 && index < list->count ? list->items[static_cast<size_t>(index)] : nullptr;
}

int FxParamListCount(const FxParamList* list) {
    return list->count;
}

// Keeps the array for reuse, unlike `FxParamListRelease`.
void FxParamListClear(FxParamList* list) {
    list->count = 0;
}

void FxParamListRelease(FxParamList* list) {
    list->items.release();
    list->capacity = 0;
    list->count = 0;
}

Fx::Fx(float rate, int inputs, int outputs, const char* effectName)
    : name(effectName ? effectName : ""), sampleRate(rate), numIn(std::min(inputs, kFxMaxChannels)),
      numOut(std::min(outputs, kFxMaxChannels)) {
    FxParamListInit(&params, name);
}

Fx::~Fx() = default; // the parameter array frees itself; the parameters are members

// Clearing `prepared` makes the next `FxProcess` call `prepare(true)` again.
void Fx::Reset() {
    prepare(false);
    prepared = false;
    classReset();
}

void Fx::postProcess(float* const*, float* const*, size_t) {}
void Fx::controlTick() {}
void Fx::prepare(bool) {}
void Fx::classReset() {
    resetHook();
}
void Fx::resetHook() {}
void Fx::sideChainChanged() {}
bool Fx::CanApplyParams() {
    return true;
}
void Fx::spare() {}

// `inputs` must hold the main channels followed by the side-chain ones, 4 at most in total.
FxChannelCursor::FxChannelCursor(const Fx* fx, float* const* inputs, float* const* outputs)
    : numIn(std::min(fx->numIn + fx->numSc, kFxMaxChannels)), numOut(fx->numOut) {
    std::copy_n(inputs, numIn, in);
    std::copy_n(outputs, numOut, out);
}

void FxChannelCursor::Advance(size_t n) {
    for (int c = 0; c < numIn; ++c) {
        in[c] += n;
    }
    for (int c = 0; c < numOut; ++c) {
        out[c] += n;
    }
}

void FxProcess(Fx* fx, float* const* in, float* const* out, size_t n) {
    // Runs before `prepare`, so that the effect is prepared with the newest values it accepts.
    for (int i = 0; i < fx->params.count; ++i) {
        FxParamApplyPending(fx->params.items[static_cast<size_t>(i)]);
    }
    if (!fx->prepared) {
        FxSetPrepared(fx, true);
    }
    if (!fx->useControlBlocks) {
        fx->process(in, out, n);
        if (fx->postProcessOn) {
            fx->postProcess(in, out, n);
        }
        return;
    }
    // Even an empty block has applied parameters and prepared the effect by this point.
    if (n == 0) {
        return;
    }
    FxChannelCursor cursor(fx, in, out);
    const size_t controlBlock = std::max<size_t>(fx->controlBlock, 1); // never a block of nothing
    while (n > 0) {
        if (fx->controlPos == 0 && !fx->noControlTick) {
            fx->controlTick();
        }
        // Finishes the control block left open by the last call. With blocks of 64, `controlPos`
        // 48 and n = 100, the pieces are 16, 64 and 20 samples; ticks precede the second and
        // third, and `controlPos` ends at 20.
        const size_t len = std::min(controlBlock - fx->controlPos, n);
        fx->process(cursor.in, cursor.out, len);
        if (fx->postProcessOn) {
            fx->postProcess(cursor.in, cursor.out, len);
        }
        cursor.Advance(len);
        fx->controlPos += len;
        // Without ticks the position returns to 0 after each piece, so a short last piece is not
        // continued in the next call.
        if (fx->controlPos >= controlBlock || fx->noControlTick) {
            fx->controlPos = 0;
        }
        n -= len;
    }
}

void FxSetPrepared(Fx* fx, bool on) {
    fx->prepare(on);
    fx->prepared = on;
}

bool FxIsPrepared(const Fx* fx) {
    return fx->prepared;
}

void FxSetControlBlockLength(Fx* fx, size_t n) {
    fx->controlBlock = std::max<size_t>(n, 1);
}

void FxEnsureControlBlockLength(Fx* fx) {
    if (fx->controlBlock == 0) {
        fx->controlBlock = 1;
    }
}

void FxSetNumSideChain(Fx* fx, int n) {
    fx->numSc = n;
    // Called after the count is stored, so an override sees the new `numSc`.
    fx->sideChainChanged();
}

bool FxIsCrossfading(const Fx* fx) {
    return fx->prepared && fx->crossfadeEnabled;
}

bool FxSetCrossfadeEnabled(Fx* fx, bool on) {
    const bool previous = fx->crossfadeEnabled;
    fx->crossfadeEnabled = on;
    return previous;
}

float FxGetSampleRate(const Fx* fx) {
    return fx->sampleRate;
}
int FxGetNumIn(const Fx* fx) {
    return fx->numIn;
}
int FxGetNumOut(const Fx* fx) {
    return fx->numOut;
}
int FxGetNumSideChain(const Fx* fx) {
    return fx->numSc;
}
