#include "stages/crackle/OnsetDetector.h"

#include "support/Buffers.h"
#include "support/DspMath.h"

#include <algorithm>

OnsetDetector* OnsetDetectorCreate(float sampleRate) {
    OnsetDetector* d = MemNew<OnsetDetector>();
    if (d && !OnsetDetectorInit(d, sampleRate)) {
        OnsetDetectorFree(d);
        return nullptr;
    }
    return d;
}

bool OnsetDetectorInit(OnsetDetector* d, float sampleRate) {
    *d = OnsetDetector{};
    d->sampleRate = sampleRate;
    d->follower.reset(PeakFollowerCreate(sampleRate, kOnsetDetectorDefaults.releaseSec));
    d->envelope = MemArray<float>(kOnsetChunk);
    d->smoothed = MemArray<float>(kOnsetChunk);
    if (!d->follower || !d->envelope || !d->smoothed) {
        OnsetDetectorFreeBuffers(d);
        return false;
    }
    OnsetDetectorSetParams(d, kOnsetDetectorDefaults);
    return true;
}

void OnsetDetectorSetParams(OnsetDetector* d, const OnsetDetectorParams& params) {
    d->params = params;
    PeakFollowerSetTime(d->follower.get(), params.releaseSec);
    BiquadLowpass(&d->smoothingCoefs, d->sampleRate, 1.0f / params.smoothingSec, 1.0f);
    d->onRatio = static_cast<float>(DbToLin(params.onDb));
    d->offRatio = static_cast<float>(DbToLin(params.offDb));
    d->absRatio = static_cast<float>(DbToLin(params.absDb));
}

void OnsetDetectorSetCallback(OnsetDetector* d, OnsetCallback callback, void* user) {
    d->callback = callback;
    d->user = user;
}

void OnsetDetectorProcess(OnsetDetector* d, const float* const* in, size_t n) {
    const int channels = std::clamp(d->numChannels, 1, kOnsetMaxChannels);
    float* envelope = d->envelope.data();
    float* smoothed = d->smoothed.data();
    for (size_t done = 0; done < n;) {
        const size_t count = std::min(n - done, kOnsetChunk);
        const float* source = in[0] + done;
        if (channels > 1) {
            std::copy_n(source, count, envelope);
            for (int ch = 1; ch < channels; ++ch) {
                BufferAdd(envelope, in[ch] + done, count);
            }
            source = envelope;
        }
        PeakFollowerProcess(d->follower.get(), source, envelope, count);
        BiquadProcess(envelope, smoothed, count, d->smoothingCoefs, d->smoothingState);

        for (size_t i = 0; i < count; ++i) {
            const float e = envelope[i];
            const float s = smoothed[i];
            const bool loud = e > d->absRatio;
            const bool jumped = loud && e > s * d->onRatio;
            const bool fell = e < s * d->offRatio;
            const int next = jumped ? 1 : fell ? 0 : d->on;
            const bool rose = next == 1 && d->on == 0;
            if (rose && d->callback) {
                d->callback(d->user, d->position);
            }
            d->on = next;
            ++d->position;
        }
        done += count;
    }
}

void OnsetDetectorFree(OnsetDetector* d) {
    MemDelete(d);
}

void OnsetDetectorFreeBuffers(OnsetDetector* d) {
    if (d) {
        d->follower.reset();
        d->envelope.release();
        d->smoothed.release();
    }
}
