#pragma once
/// The base of every effect, and `FxProcess`, the one way audio reaches one.
///
/// An effect holds the stream format it was built for and the list of its
/// DSP-side parameters. For every host block `FxProcess` first hands pending
/// parameter values to the audio side, prepares the effect on first use, and
/// then runs `process` over the whole block or in control blocks laid on a
/// sample grid that runs on across calls.
///
/// Audio travels as arrays of per-channel pointers to 32-bit float samples: the
/// main inputs followed by the side-chain inputs, and the outputs. Effects may
/// process in place.

#include "effect/FxParam.h"
#include "support/Memory.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kFxMaxChannels = 4; ///< main inputs, side-chain inputs included, and outputs

/// The registered parameters of one effect, in registration order. The array
/// is owned; the parameters are members of the effect.
struct FxParamList {
    const char* name = "";
    int32_t capacity = 0;
    int32_t count = 0;
    MemArray<FxParam*> items;
};

inline constexpr int kFxParamListInitialCapacity = 16;

void FxParamListInit(FxParamList* list, const char* name);
/// Appends, doubling the array when it is full; returns the parameter's index.
int FxParamListAdd(FxParamList* list, FxParam* p);
/// Null for an index out of range.
FxParam* FxParamListGet(const FxParamList* list, int index);
int FxParamListCount(const FxParamList* list);
void FxParamListClear(FxParamList* list);
void FxParamListRelease(FxParamList* list);

class Fx {
public:
    /// Channel counts are clamped to 4; the parameter list starts with 16 slots.
    Fx(float sampleRate, int numIn, int numOut, const char* name);
    virtual ~Fx() = 0;
    Fx(const Fx&) = delete;
    Fx& operator=(const Fx&) = delete;

    /// `prepare(false)`, then `classReset`. The container calls it on a host
    /// thread while no audio runs; the chain also calls it on the audio thread
    /// for its hum stage, as the stage's switch comes on.
    virtual void Reset();
    /// The effect's signal processing for n samples.
    virtual void process(float* const* in, float* const* out, size_t n) = 0;
    virtual void postProcess(float* const* in, float* const* out, size_t n);
    virtual void controlTick();
    virtual void prepare(bool on);
    virtual void classReset();
    virtual void resetHook();
    virtual void sideChainChanged();
    /// False while a parameter value must wait (a crossfade is running).
    virtual bool CanApplyParams();
    virtual void spare();

    const char* name;
    FxParamList params;
    float sampleRate;
    int32_t numIn;
    int32_t numOut;
    int32_t numSc = 0;
    size_t controlBlock = 0; ///< samples, at least 1 once set
    size_t controlPos = 0;   ///< position inside the current control block; survives `Reset`
    bool prepared = false;
    bool useControlBlocks = false;
    bool noControlTick = false; ///< no ticks, and every host block starts a fresh control block
    bool postProcessOn = false;
    bool crossfadeEnabled = true;
};

/// The block driver. Audio thread; takes no lock and allocates nothing.
void FxProcess(Fx* fx, float* const* in, float* const* out, size_t n);
/// `prepare(on)`, then stores it.
void FxSetPrepared(Fx* fx, bool on);
bool FxIsPrepared(const Fx* fx);
/// controlBlock = max(n, 1).
void FxSetControlBlockLength(Fx* fx, size_t n);
/// Raises a control block of 0 to 1 and leaves any other alone.
void FxEnsureControlBlockLength(Fx* fx);
void FxSetNumSideChain(Fx* fx, int n);
/// Prepared and crossfadeEnabled.
bool FxIsCrossfading(const Fx* fx);
/// Returns the previous setting.
bool FxSetCrossfadeEnabled(Fx* fx, bool on);
float FxGetSampleRate(const Fx* fx);
int FxGetNumIn(const Fx* fx);
int FxGetNumOut(const Fx* fx);
int FxGetNumSideChain(const Fx* fx);

/// Copies of a block's channel pointers that can be advanced through it.
struct FxChannelCursor {
    float* in[kFxMaxChannels] = {};
    float* out[kFxMaxChannels] = {};
    int numIn = 0;
    int numOut = 0;

    FxChannelCursor(const Fx* fx, float* const* inputs, float* const* outputs);
    void Advance(size_t n);
};
