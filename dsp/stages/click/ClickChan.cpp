#include "stages/click/ClickChan.h"

#include "blocks/EventFifo.h"
#include "support/DspMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

/// An envelope that has decayed this far is silence; flushing it to exactly 0
/// lets the detector start afresh rather than crawl through denormals. The
/// float nearest 1e-16 lies above it, so comparing floats with it is comparing
/// them in double with 1e-16.
constexpr float kEnvelopeFloor = 1e-16f;
constexpr double kLargestVariance = std::numeric_limits<float>::max();
static_assert(static_cast<double>(kEnvelopeFloor) >= 1e-16);

/// The window's sums, exactly, from its W samples in a row.
ClickSums ClickWindowSums(const float* window, int count) {
    ClickSums s;
    for (int k = 0; k < count; ++k) {
        const double x = window[k];
        s.sum += x;
        s.sumSq += x * x;
    }
    return s;
}

} // namespace

bool ClickChanInit(ClickChan* c, float sampleRate) {
    *c = ClickChan{};
    if (!ClickRateSupported(sampleRate)) {
        return false;
    }
    c->sampleRate = sampleRate;

    ClickLengths& len = c->len;
    len.window = SamplesTrunc(sampleRate, kClickWindowMs);
    len.peakLen = SamplesTrunc(sampleRate, kClickPeakMs);
    len.confirmLen = len.peakLen;
    len.maxWidth = SamplesTrunc(sampleRate, kClickMaxWidthMs);
    len.tapA = len.maxWidth - 2 * len.peakLen;
    len.tapB = len.tapA + len.window;
    len.outDelay = len.window + len.maxWidth;

    const int ringSize = NextPow2(len.outDelay + 1);
    c->mask = static_cast<uint32_t>(ringSize - 1);
    c->ring = MemArray<float>(static_cast<size_t>(ringSize));
    c->history = MemArray<float>(static_cast<size_t>(len.window));
    if (!c->ring || !c->history) {
        ClickChanFreeBuffers(c);
        return false;
    }

    ClickDetector& det = c->detector;
    det.normaliser = 1.0f / static_cast<float>(len.window * (len.window - 1));
    det.decay = std::pow(10.0f, -kClickDecayDbPerSec / sampleRate / 10.0f);

    ClickChanSetThresh(c, kClickDefaultThreshDb);
    ClickChanSetTime(c, kClickDefaultTimeMs);
    return true;
}

ClickChan* ClickChanCreate(float sampleRate) {
    ClickChan* c = MemNew<ClickChan>();
    if (c && !ClickChanInit(c, sampleRate)) {
        ClickChanFree(c);
        return nullptr;
    }
    return c;
}

void ClickChanProcess(ClickChan* c, const float* in, float* out, float* removed, size_t n) {
    // The state lives in locals for the loop: the compiler cannot otherwise
    // keep it in registers across the stores to `out`.
    float* const ring = c->ring.data();
    float* const history = c->history.data();
    const uint32_t mask = c->mask;
    const ClickLengths len = c->len;
    const double window = len.window;
    ClickDetector det = c->detector;
    ClickSums sums = c->sums;
    ClickLine line = c->line;
    uint32_t wi = c->writeIndex;
    const auto delayed = [&](int delay) { return ring[(wi + static_cast<uint32_t>(delay)) & mask]; };

    // Clicks are reported after each stretch: all events of a call carry the
    // same time, and no call interrupts the loop.
    constexpr size_t kStretch = 256;
    float confirmedPeaks[kStretch];
    size_t numConfirmed = 0;
    const auto report = [&] {
        for (size_t k = 0; c->events && k < numConfirmed; ++k) {
            EventFifoPush(c->events, c->channel, kEventClick, 10.0f * std::log10(confirmedPeaks[k]));
        }
        numConfirmed = 0;
    };

    for (size_t i = 0; i < n; ++i) {
        if (numConfirmed == kStretch) {
            report();
        }
        ring[wi] = in[i];

        // The window holds the samples at delays tapA .. tapB - 1.
        const double entering = delayed(len.tapA);
        const double leaving = delayed(len.tapB);
        sums.sum += entering - leaving;
        sums.sumSq += entering * entering - leaving * leaving;
        if (wi == 0) {
            // Once per trip round the ring the window lies in a row: summing it
            // afresh keeps rounding from building up over hours of loud audio.
            sums = ClickWindowSums(ring + len.tapA, len.window);
        }
        // Limited to the largest float: a sample so large that its variance
        // overflows would leave an infinite envelope that never decays.
        const double variance = (window * sums.sumSq - sums.sum * sums.sum) * det.normaliser;
        const float v = static_cast<float>(std::min(variance, kLargestVariance));

        // Written so that the compiler selects rather than branches on
        // `risen`: in noise such a branch mispredicts often enough to cost a
        // quarter of the stage's time.
        const bool risen = v > det.envelope;
        const float decayed = det.envelope * det.decay;
        const float kept = decayed < kEnvelopeFloor ? 0.0f : decayed;
        det.envelope = risen ? v : kept;
        const float earlier = history[det.historyIndex]; // the envelope W samples ago
        history[det.historyIndex] = det.envelope;
        det.historyIndex = det.historyIndex + 1 == len.window ? 0 : det.historyIndex + 1;

        bool confirmed = false;
        switch (det.state) {
        case ClickDetectorState::Idle: {
            const bool jumped = v > earlier * det.onRatio;
            if (jumped) {
                det.state = ClickDetectorState::Peak;
                det.counter = 0;
                det.peak = v;
            }
            break;
        }
        case ClickDetectorState::Peak:
            if (det.counter >= len.peakLen) {
                det.state = ClickDetectorState::Confirm;
                det.counter = 0;
            } else {
                det.peak = std::max(det.peak, v);
                ++det.counter;
            }
            break;
        case ClickDetectorState::Confirm: {
            confirmed = det.counter >= len.confirmLen;
            const bool sustained = v > det.peak * det.offRatio;
            if (confirmed || sustained) {
                det.state = ClickDetectorState::Idle;
            }
            ++det.counter;
            break;
        }
        }

        if (confirmed) {
            confirmedPeaks[numConfirmed++] = det.peak;
            // A click found during a repair bends the running line rather than
            // jumping back to the signal.
            if (line.samplesLeft < 1) {
                line.value = delayed(len.outDelay);
            }
            line.samplesLeft = len.span;
            line.slope = (delayed(len.endTap) - line.value) / static_cast<float>(len.span);
        }

        const float d = delayed(len.outDelay);
        float y = d;
        if (line.samplesLeft >= 1) {
            y = line.value;
            line.value += line.slope;
            --line.samplesLeft;
        }
        out[i] = y;
        if (removed) {
            removed[i] = y - d;
        }
        wi = (wi - 1) & mask;
    }

    report();
    c->detector = det;
    c->sums = sums;
    c->line = line;
    c->writeIndex = wi;
}

void ClickChanReset(ClickChan* c) {
    c->ring.clear();
    c->history.clear();
    c->writeIndex = 0;
    c->detector.state = ClickDetectorState::Idle;
    c->detector.envelope = 0.0f;
    c->detector.historyIndex = 0;
    c->sums = ClickSums{};
    c->line.samplesLeft = 0;
}

void ClickChanSetThresh(ClickChan* c, float dB) {
    c->detector.onRatio = std::pow(10.0f, dB / 10.0f);
    c->detector.offRatio = std::pow(10.0f, static_cast<float>(-dB * 0.75) / 10.0f);
    c->threshDb = dB;
}

int ClickChanSetTime(ClickChan* c, float ms) {
    ClickLengths& len = c->len;
    // fmax and fmin also turn a NaN into 0: the end tap must stay within the ring.
    const float width =
        std::fmin(std::fmax(ms * c->sampleRate / 1000.0f, 0.0f), static_cast<float>(len.maxWidth));
    len.width = static_cast<int>(width);
    len.endTap = len.outDelay - len.width - len.window;
    len.span = len.width + len.window;
    c->widthMs = ms;
    return len.span;
}

void ClickChanSetEventFifo(ClickChan* c, EventFifo* events, int channel) {
    // A channel the set does not have would be written out of bounds: report nothing instead.
    const bool channelExists = events && channel >= 0 && channel < events->numChannels;
    c->events = channelExists ? events : nullptr;
    c->channel = channel;
}

int ClickChanGetLatency(const ClickChan* c) {
    return c->len.outDelay;
}

void ClickChanFreeBuffers(ClickChan* c) {
    c->ring.release();
    c->history.release();
}

void ClickChanFree(ClickChan* c) {
    MemDelete(c);
}
