/*
 * Runs one `ClickChan` per channel and fans each call out to them in channel order. The setters,
 * the reset and the processing loop over `numChannels` and use each handle unchecked, so
 * `ClickRemoverInit` must leave either every counted channel built or a count of 0. Settings go
 * straight to the channels and are not kept here, so they have to be applied again after another
 * init.
 */
#include "stages/click/ClickRemover.h"

#include <algorithm>

bool ClickRemoverInit(ClickRemover* r, float sampleRate, int numChannels) {
    ClickRemoverFreeChannels(r);
    // Drops the event set as well, so `ClickRemoverSetEventFifo` has to follow init, not precede
    // it.
    r->events = nullptr;
    r->sampleRate = sampleRate;
    r->numChannels = std::max(numChannels, 0);
    bool made = r->numChannels <= kClickMaxChannels && ClickRateSupported(sampleRate);
    // Stops at the first failed channel; a count of 3 fails the limit above and never indexes
    // `chans`.
    for (int ch = 0; made && ch < r->numChannels; ++ch) {
        r->chans[ch].reset(ClickChanCreate(sampleRate));
        made = r->chans[ch] != nullptr;
    }
    if (!made) {
        ClickRemoverFreeChannels(r);
        // With the count at 0, later calls on a failed container loop over nothing.
        r->numChannels = 0;
    }
    return made;
}

ClickRemover* ClickRemoverCreate(float sampleRate, int numChannels) {
    ClickRemover* r = MemNew<ClickRemover>();
    if (r && !ClickRemoverInit(r, sampleRate, numChannels)) {
        ClickRemoverFree(r);
        return nullptr;
    }
    return r;
}

void ClickRemoverProcess(ClickRemover* r, const float* const* in, float* const* out, float* const* removed,
                         size_t n) {
    for (int ch = 0; ch < r->numChannels; ++ch) {
        ClickChanProcess(r->chans[ch].get(), in[ch], out[ch], removed ? removed[ch] : nullptr, n);
    }
}

void ClickRemoverReset(ClickRemover* r) {
    for (int ch = 0; ch < r->numChannels; ++ch) {
        ClickChanReset(r->chans[ch].get());
    }
}

void ClickRemoverSetThresh(ClickRemover* r, float dB) {
    for (int ch = 0; ch < r->numChannels; ++ch) {
        ClickChanSetThresh(r->chans[ch].get(), dB);
    }
}

void ClickRemoverSetTime(ClickRemover* r, float ms) {
    for (int ch = 0; ch < r->numChannels; ++ch) {
        ClickChanSetTime(r->chans[ch].get(), ms);
    }
}

void ClickRemoverSetEventFifo(ClickRemover* r, EventFifo* events) {
    r->events = events;
    for (int ch = 0; ch < r->numChannels; ++ch) {
        ClickChanSetEventFifo(r->chans[ch].get(), events, ch);
    }
}

int ClickRemoverGetLatency(const ClickRemover* r) {
    return r->chans[0] ? ClickChanGetLatency(r->chans[0].get()) : 0;
}

void ClickRemoverFreeChannels(ClickRemover* r) {
    for (auto& chan : r->chans) {
        chan.reset();
    }
}

void ClickRemoverFree(ClickRemover* r) {
    MemDelete(r);
}
