/*
 * Owns the context, the effect and the record table of a container, and runs audio blocks through
 * the effect while measuring them. Effect and context exist as a pair, and Process relies on this
 * when it reads the sample rate after checking only the effect. The table outlives them: deleting
 * an effect unlinks the records but leaves them in place for the next one. The timing figures
 * gathered per block are logged by the destructor.
 */
#include "container/OvfxC.h"

#include "support/DenormalGuard.h"
#include "support/OvHighResTimer.h"
#include "support/OvLog.h"

#include <new>

namespace {

constexpr const char* kLogTag = "OvfxC";

/// Minimum, maximum and mean, each times `scale`.
struct StatsLine {
    int count;
    double min;
    double max;
    double mean;
    // Times are kept in seconds and logged with scale 1000, so a mean of 0.002 prints as 2 ms. The
    // count is not scaled.
    StatsLine(const RunningStats& s, double scale)
        : count(RunningStatsCount(&s)), min(RunningStatsMin(&s) * scale), max(RunningStatsMax(&s) * scale),
          mean(RunningStatsMean(&s) * scale) {}
};

} // namespace

// ---- the records

OvfxC::RecordTable::RecordTable(int count) {
    // Both early returns leave a null block and a size of 0, so loops over the table do nothing
    // and HasTable gives false.
    if (count <= 0) {
        return;
    }
    void* block = MemCalloc(static_cast<size_t>(count) * sizeof(FxUIParam));
    if (!block) {
        return;
    }
    records_ = static_cast<FxUIParam*>(block);
    for (int i = 0; i < count; ++i) {
        // The raw block holds no objects yet; each record is constructed in place before anything
        // uses it.
        new (&records_[i]) FxUIParam();
    }
    count_ = count;
}

OvfxC::RecordTable::~RecordTable() {
    for (int i = 0; i < count_; ++i) {
        // The name is freed while the record is still alive, then the record is destroyed, and the
        // block goes last.
        FxUIParamFreeName(&records_[i]);
        records_[i].~FxUIParam();
    }
    MemFree(records_);
}

// ---- the container

OvfxC::OvfxC(int numRecords) : numUIParams(numRecords), table(numRecords) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "OvfxC constructor");
    }
}

OvfxC::~OvfxC() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "~OvfxC()");
        const StatsLine lengths(blockLengths, 1.0);
        const StatsLine times(blockTimes, 1000.0);
        OvLogInfo(kLogTag, "buffer lengths: count %d min %g max %g avg %g", lengths.count, lengths.min,
                  lengths.max, lengths.mean);
        OvLogInfo(kLogTag, "buffer times: count %d min %g max %g avg %g ms numOver %d", times.count,
                  times.min, times.max, times.mean, overruns);
    }
    if (fx) {
        OvfxC::DeleteEffect(); // a subclass's override is gone by now
    }
}

OvfxContext* OvfxC::NewContext() {
    return new OvfxContext();
}

bool OvfxC::ContextChanged(const OvfxContext* newCtx) const {
    return !ctx || !ctx->Equals(newCtx);
}

bool OvfxC::IsContextSupported(const OvfxContext* newCtx) const {
    if (!newCtx) {
        return false;
    }
    const bool channels =
        newCtx->numIn >= 1 && newCtx->numIn <= kOvfxMaxChannels && newCtx->numOut <= kOvfxMaxChannels;
    // Written so that a rate that is not a number fails it.
    const bool rate = newCtx->sampleRate > 0.0f && newCtx->sampleRate <= kOvfxMaxSampleRate;
    return channels && rate;
}

void OvfxC::DeleteEffect() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "DeleteEffect()");
    }
    // The effect goes first, and the records are unlinked straight after, so none keeps a link to
    // a parameter that no longer exists.
    fx.reset();
    ReleaseRecords();
    ctx.reset();
}

void OvfxC::ReleaseRecords() {
    for (int i = 0; i < table.size(); ++i) {
        FxUIParam* rec = &table.data()[i];
        FxUIParamFreeName(rec);
        // The effect's parameters are gone: a later write must reach the record only.
        FxUIParamAttachDsp(rec, nullptr);
    }
}

void OvfxC::Process(float* const* in, float* const* out, size_t frames) {
    // Stays in force until the function returns, so it covers the whole effect call.
    ScopedDenormalGuard denormals;
    const int64_t start = OvHighResTimerCount();
    // A call without an effect adds nothing to the statistics.
    if (!fx) {
        return;
    }
    FxProcess(fx.get(), in, out, frames);

    const double elapsed = OvHighResTimerSeconds(OvHighResTimerCount() - start);
    RunningStatsAdd(&blockTimes, elapsed);
    // 480 frames at 48000 Hz last 0.01 s, so a block that took 12 ms counts as an overrun and one
    // that took 8 ms does not.
    const float realTime = static_cast<float>(frames) / ctx->sampleRate;
    const bool overran =
        frames > 0 &&
        elapsed > static_cast<double>(realTime); // an empty call carries no audio to be late for
    if (overran) {
        ++overruns;
        if (OvLogGetLevel() >= kOvLogDetail) {
            OvLogDetail(kLogTag, "overrun detected: %d samps took %g ms, expected < %g ms",
                        static_cast<int>(frames), elapsed * 1000.0,
                        static_cast<double>(static_cast<float>(frames) * 1000.0f / ctx->sampleRate));
        }
    }
    RunningStatsAdd(&blockLengths, static_cast<double>(frames));
}

void OvfxC::Reset() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "Reset()");
    }
    if (fx) {
        fx->Reset();
    }
}

int OvfxC::GetNumUIParams() const {
    return numUIParams;
}

int OvfxC::Dispatcher(int /*op*/, int /*index*/, int /*arg*/, void* /*out*/, int* /*inOut*/) {
    return 0;
}

int OvfxC::GetLatency() const {
    return 0;
}

void OvfxC::SetNumSideChain(int n) {
    // The two checks are independent, so the count reaches whichever of context and effect exists.
    if (ctx) {
        ctx->numSc = n;
    }
    if (fx) {
        FxSetNumSideChain(fx.get(), n);
    }
}

FxUIParam* OvfxC::GetUIParam(int index) {
    // The bound is the real table size, so after a failed allocation every index gives null.
    return index >= 0 && index < table.size() ? &table.data()[index] : nullptr;
}

void OvfxCFree(OvfxC* container) {
    // The virtual destructor lets a derived container be deleted through this base pointer.
    delete container;
}
