/*
 * Delays each channel through its own ring and moves between delays by a jump or by a fade through
 * silence. Setting a delay only stores a request, which a process call takes once no fade is
 * running. That call then covers up to three stretches in order: the falling half of a fade, the
 * rising half, and the remainder at a steady delay or as a plain copy. Outside the copy, both ring
 * indices move together, so the distance between them stays equal to the delay.
 */
#include "blocks/MultiDelay.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>

namespace {

/// The largest ring whose size fits the record's 32-bit fields.
constexpr int64_t kLargestRing = int64_t{1} << 30;

// This also covers stepping below slot 0: 0 - 1 wraps to all ones in 64 bits, and the mask turns
// that into the last slot.
uint64_t Wrap(const MultiDelayChan* ch, uint64_t index) {
    return index & static_cast<uint64_t>(ch->mask);
}

/// Writes x at the write slot, reads the read slot, then moves both indices
/// down. Writing first makes a delay of 0 give x itself.
float RingStep(MultiDelayChan* ch, float x) {
    ch->buffer[static_cast<size_t>(ch->writeIndex)] = x;
    const float y = ch->buffer[static_cast<size_t>(ch->readIndex)];
    ch->writeIndex = Wrap(ch, ch->writeIndex - 1);
    ch->readIndex = Wrap(ch, ch->readIndex - 1);
    return y;
}

/// Moves the read slot to delay d. Leaving delay 0 clears the ring, which was
/// not written while the input passed straight through.
void SwitchTo(MultiDelayChan* ch, uint64_t d) {
    if (ch->delay == 0) {
        ch->buffer.clear();
    }
    ch->delay = d;
    // With 8 slots, write slot 7 and d = 2, this gives 9 & 7 = 1, the slot written two samples
    // ago.
    ch->readIndex = Wrap(ch, ch->writeIndex + d);
}

void TakeRequest(MultiDelayChan* ch) {
    MultiDelayRequest& request = ch->request;
    const bool fading = ch->fade.left > 0;
    if (!request.pending || fading) {
        return;
    }
    request.pending = false;
    // Compared only after any fade has ended, so asking for the delay just reached uses up the
    // request and starts nothing.
    if (request.delay == ch->delay) {
        return;
    }
    const uint64_t half = ch->fadeLen;
    if (request.interp && half > 0) {
        // The fade's position is read from left alone: above half the gain falls, at or below it
        // the gain rises. With half = 256, left starts at 512 and the gain moves by 1/256 per
        // sample.
        ch->fade = {.nextDelay = request.delay,
                    .gain = 1.0f,
                    .step = static_cast<float>(1.0 / static_cast<double>(half)),
                    .fromZero = ch->delay == 0,
                    .half = half,
                    .left = 2 * half};
    } else {
        SwitchTo(ch, request.delay);
    }
}

/// Runs n samples of one half of a fade through the ring, the gain moving by
/// `delta` after each. The gain scales the input entering the ring when
/// `fadeInput`, else the output leaving it.
void RunFade(MultiDelayChan* ch, const float* in, float* out, size_t n, float delta, bool fadeInput) {
    float gain = ch->fade.gain;
    for (size_t i = 0; i < n; ++i) {
        // Scaled input keeps its gain while it sits in the ring. With a new delay of 100, the
        // output reaches full level 100 samples after the rising half has ended.
        out[i] = fadeInput ? RingStep(ch, in[i] * gain) : RingStep(ch, in[i]) * gain;
        gain += delta;
    }
    // Stored back so that a fade can span several process calls.
    ch->fade.gain = gain;
}

} // namespace

MultiDelayChan* MultiDelayChanCreate(int maxDelay) {
    // Widened to 64 bits so that adding 1 to the largest int cannot overflow.
    const int64_t longest = std::max(int64_t{maxDelay}, int64_t{1});
    if (longest + 1 > kLargestRing) {
        return nullptr;
    }
    MultiDelayChan* ch = MemNew<MultiDelayChan>();
    if (!ch) {
        return nullptr;
    }
    ch->maxDelay = static_cast<uint64_t>(longest);
    // The extra slot keeps the longest delay apart from the write slot; in a ring of exactly
    // maxDelay slots the mask would fold that delay to 0. A maxDelay of 1000 gives 1024 slots.
    ch->size = NextPow2(static_cast<int>(longest + 1));
    ch->mask = ch->size - 1;
    ch->buffer = MemArray<float>(static_cast<size_t>(ch->size));
    if (!ch->buffer) {
        MultiDelayChanFree(ch);
        return nullptr;
    }
    return ch;
}

void MultiDelayChanSetDelay(MultiDelayChan* ch, int d, bool interp) {
    const uint64_t asked = static_cast<uint64_t>(std::max(d, 0));
    ch->request = {.pending = true, .interp = interp, .delay = std::min(asked, ch->maxDelay)};
}

void MultiDelayChanSetFadeLen(MultiDelayChan* ch, uint64_t n) {
    ch->fadeLen = n;
}

void MultiDelayChanClear(MultiDelayChan* ch) {
    ch->buffer.clear();
}

void MultiDelayChanProcess(MultiDelayChan* ch, const float* in, float* out, size_t n) {
    TakeRequest(ch);
    MultiDelayFade& fade = ch->fade;
    size_t done = 0;
    if (fade.left > fade.half) {
        // Stops at the middle even when the block goes on. With half = 256 and a first block of
        // 400, 256 samples fall here and 144 rise below, leaving 112 for the next call.
        const size_t m = static_cast<size_t>(std::min<uint64_t>(n, fade.left - fade.half));
        RunFade(ch, in, out, m, -fade.step, false);
        fade.left -= m;
        done = m;
        const bool atMiddle = fade.left == fade.half;
        if (atMiddle) {
            // The delay changes where the gain has come down to about 0, which hides the jump of
            // the read slot.
            SwitchTo(ch, fade.nextDelay);
        }
    }
    // This also holds when the block ended inside the falling half, but then n - done is 0 and
    // nothing runs.
    if (fade.left > 0) {
        const size_t m = static_cast<size_t>(std::min<uint64_t>(n - done, fade.left));
        RunFade(ch, in + done, out + done, m, fade.step, fade.fromZero);
        fade.left -= m;
        done += m;
    }
    // Tested after the fade, since the middle of a fade may have just made the delay 0 or moved it
    // away from 0.
    if (ch->delay == 0) {
        BufferCopy(out + done, in + done, n - done);
        return;
    }
    for (size_t i = done; i < n; ++i) {
        out[i] = RingStep(ch, in[i]);
    }
}

void MultiDelayChanFree(MultiDelayChan* ch) {
    MemDelete(ch);
}

MultiDelay* MultiDelayCreate(int numChannels, int maxDelay) {
    MultiDelay* md = MemNew<MultiDelay>();
    if (!md) {
        return nullptr;
    }
    const int32_t count = std::max(numChannels, 0);
    md->channels = MemArray<MultiDelayChan*>(static_cast<size_t>(count));
    if (count > 0 && !md->channels) {
        MultiDelayFree(md);
        return nullptr;
    }
    md->numChannels = count;
    for (MultiDelayChan*& ch : md->channels) {
        ch = MultiDelayChanCreate(maxDelay);
        if (!ch) {
            // The free walks the whole array, so slots not reached yet must be null, which the
            // channel free ignores.
            MultiDelayFree(md);
            return nullptr;
        }
    }
    return md;
}

void MultiDelaySetDelay(MultiDelay* md, int d, bool interp) {
    for (MultiDelayChan* ch : md->channels) {
        MultiDelayChanSetDelay(ch, d, interp);
    }
}

void MultiDelaySetFadeLen(MultiDelay* md, uint64_t n) {
    for (MultiDelayChan* ch : md->channels) {
        MultiDelayChanSetFadeLen(ch, n);
    }
}

void MultiDelayClear(MultiDelay* md) {
    for (MultiDelayChan* ch : md->channels) {
        MultiDelayChanClear(ch);
    }
}

void MultiDelayProcess(MultiDelay* md, const float* const* in, float* const* out, size_t n) {
    for (int32_t c = 0; c < md->numChannels; ++c) {
        // Each channel keeps its own fade; equal requests, fade lengths and block sizes keep the
        // channels in step.
        MultiDelayChanProcess(md->channels[static_cast<size_t>(c)], in[c], out[c], n);
    }
}

void MultiDelayFree(MultiDelay* md) {
    if (!md) {
        return;
    }
    // The array holds plain pointers, so the channels must be freed before the record that lists
    // them.
    for (MultiDelayChan* ch : md->channels) {
        MultiDelayChanFree(ch);
    }
    MemDelete(md);
}
