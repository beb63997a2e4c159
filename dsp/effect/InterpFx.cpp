/*
 * Cuts each audio block at the ends of ramps, so that ramp samples, commands and steady samples
 * follow one another exactly whatever the block size. InterpFxPostCommand queues a step and
 * process pops it once no ramp is left; the step may call InterpFxStartRamp, which only sets
 * remaining and startPending for the next turn of the loop. Reset and InterpFxFlush drain the same
 * queue without ramps.
 */
#include "effect/InterpFx.h"

#include <algorithm>

InterpFx::InterpFx(float rate, int inputs, int outputs, const char* effectName)
    : Fx(rate, inputs, outputs, effectName) {
    ArrayListInit(&commands, sizeof(InterpFxCommand), kInterpFxInitialCommands, true);
}

InterpFx::~InterpFx() = default;

void InterpFx::rampLengthChanged() {}
void InterpFx::interpEnd() {}
void InterpFx::interpStart() {}

bool InterpFx::CanApplyParams() {
    return !prepared || (remaining == 0 && commands.count == 0);
}

void InterpFx::process(float* const* in, float* const* out, size_t n) {
    FxChannelCursor cursor(this, in, out);
    while (n > 0) {
        if (remaining > 0) {
            if (startPending) {
                interpStart();
                startPending = false;
            }
            const size_t len = std::min(remaining, n);
            processInterp(cursor.in, cursor.out, len);
            cursor.Advance(len);
            remaining -= len;
            totalSamples += len;
            n -= len;
            if (remaining == 0) {
                // Runs before the next command is popped, so that command finds the finished ramp
                // settled. With n = 256, remaining = 100 and one queued command that starts no
                // ramp, 100 samples ramp, the command runs, then 156 are steady.
                interpEnd();
            }
        } else if (InterpFxCommand command; InterpFxPopCommand(this, &command)) {
            command(this); // takes no samples; one that starts a ramp runs it next
        } else {
            processSteady(cursor.in, cursor.out, n);
            totalSamples += n;
            return;
        }
    }
}

void InterpFx::Reset() {
    if (remaining > 0 || commands.count > 0) {
        InterpFxFlush(this);
    }
    totalSamples = 0;
    prepare(false);
    prepared = false;
    // Flushing a ramp that had not yet processed a sample leaves this set.
    startPending = false;
    classReset();
}

void InterpFxPostCommand(InterpFx* fx, InterpFxCommand command) {
    if (FxIsCrossfading(fx)) {
        ArrayListAdd(&fx->commands, &command);
    } else {
        command(fx);
    }
}

void InterpFxStartRamp(InterpFx* fx) {
    if (FxIsCrossfading(fx)) {
        fx->remaining = fx->rampLen;
        fx->startPending = true;
    }
}

void InterpFxSetRampLength(InterpFx* fx, size_t n) {
    // A running ramp keeps its sample count; only ramps started later take the new length.
    fx->rampLen = n;
    fx->invRampLen = n ? 1.0f / static_cast<float>(n) : 0.0f;
    fx->rampLengthChanged();
}

size_t InterpFxGetRampLength(const InterpFx* fx) {
    return fx->rampLen;
}

void InterpFxFlush(InterpFx* fx) {
    // With the crossfade off, commands posted meanwhile run at once and the
    // ramps they start are not started.
    const bool crossfade = FxSetCrossfadeEnabled(fx, false);
    // The interrupted ramp settles before a queued command changes the state again.
    fx->interpEnd();
    fx->remaining = 0;
    InterpFxCommand command;
    while (InterpFxPopCommand(fx, &command)) {
        command(fx);
    }
    FxSetCrossfadeEnabled(fx, crossfade);
}

bool InterpFxPopCommand(InterpFx* fx, InterpFxCommand* out) {
    return ArrayListPopOldest(&fx->commands, out);
}
