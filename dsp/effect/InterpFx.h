#pragma once
/// The crossfading effect base. A configuration change is split into
/// zero-length commands, run in order on the audio thread, and crossfade ramps
/// of a fixed length during which the effect runs `processInterp` instead of
/// `processSteady`. A command may start a ramp; the next command waits until
/// that ramp has ended. While a ramp runs or commands wait, parameter values
/// stay pending, so no callback lands in the middle of a crossfade.
///
/// Ramps and queued commands are used only while the effect is prepared and
/// its crossfade is enabled; otherwise commands run at once and ramps don't start.

#include "effect/ArrayList.h"
#include "effect/Fx.h"

class InterpFx;

/// A zero-length step of a configuration change.
using InterpFxCommand = void (*)(InterpFx* fx);

inline constexpr uint32_t kInterpFxInitialCommands = 4;

class InterpFx : public Fx {
public:
    InterpFx(float sampleRate, int numIn, int numOut, const char* name);
    ~InterpFx() override;

    /// Ends a running ramp and runs the queued commands without ramps, then
    /// returns to not prepared and calls `classReset`.
    void Reset() override;
    /// Runs ramps, commands and steady processing in their order.
    void process(float* const* in, float* const* out, size_t n) final;
    /// False while prepared with a ramp running or a command queued.
    bool CanApplyParams() override;

    virtual void rampLengthChanged();
    /// Processing while a ramp runs; n never exceeds the samples left in it.
    virtual void processInterp(float* const* in, float* const* out, size_t n) = 0;
    /// Processing with no ramp running and no command queued.
    virtual void processSteady(float* const* in, float* const* out, size_t n) = 0;
    /// A ramp has run out; also called by reset and flush.
    virtual void interpEnd();
    /// Called once before the first ramping samples of each ramp.
    virtual void interpStart();

    size_t remaining = 0; ///< samples left in the running ramp; 0 = none
    size_t rampLen = 0;   ///< samples
    float invRampLen = 0.0f;
    bool startPending = false;
    ArrayList commands;      ///< of `InterpFxCommand`, first in first out
    size_t totalSamples = 0; ///< since the last reset
};

/// Queues the command, or runs it at once while not crossfading.
void InterpFxPostCommand(InterpFx* fx, InterpFxCommand command);
/// Starts (or restarts) a ramp of the full length while crossfading.
void InterpFxStartRamp(InterpFx* fx);
void InterpFxSetRampLength(InterpFx* fx, size_t n);
size_t InterpFxGetRampLength(const InterpFx* fx);
/// Ends a running ramp and runs every queued command at once.
void InterpFxFlush(InterpFx* fx);
/// The oldest queued command; false when none.
bool InterpFxPopCommand(InterpFx* fx, InterpFxCommand* out);
