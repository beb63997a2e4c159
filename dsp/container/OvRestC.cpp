/*
 * Builds the restoration chain for a stream context, ties it to the parameter records and answers
 * the display commands from it. CreateEffect checks the context, deletes an existing effect,
 * creates the chain, fills the records and only then takes the context, so a failure leaves the
 * context with the caller. The latency is worked out from the record values, published through an
 * atomic and also handed to the chain's bypass delay. Learned floors go the other way: the
 * completion callback copies them from the chain and raises a flag, which the dispatcher reads and
 * clears.
 */
#include "container/OvRestC.h"

#include "container/RestParamTable.h"
#include "stages/click/ClickChan.h"
#include "support/OvLog.h"

namespace {

constexpr const char* kLogTag = "OvRestC";

OvRestC* Container(void* userData) {
    return static_cast<OvRestC*>(userData);
}

bool IsOn(const FxUIParam* rec) {
    return FxUIParamGetValue(rec) != 0.0f;
}

// The effect pointer only knows the base type, so this downcast finds the matching free function.
// It is valid because the only effects stored by this container come from RestFxCreate.
void FreeChain(Fx* fx) {
    RestFxFree(static_cast<RestFx*>(fx));
}

template <class T>
T* Out(void* out) {
    return static_cast<T*>(out);
}

// The cast gives null for a null context and for a plain OvfxContext, so both count as another
// product.
bool IsPellago(const OvfxContext* ctx) {
    const auto* restCtx = dynamic_cast<const OvRestContext*>(ctx);
    return restCtx && restCtx->productId == kPellagoProductId;
}

void LogBuildFailure(const OvfxContext* ctx) {
    if (OvLogGetLevel() >= kOvLogCritical) {
        OvLogCritical(kLogTag, "CreateEffect failed: numIn %d numOut %d, sampRate %f", ctx->numIn,
                      ctx->numOut, static_cast<double>(ctx->sampleRate));
    }
}

} // namespace

OvRestC::OvRestC() : OvfxC(kRestNumRecords) {
    for (auto& point : learnedFloor) {
        point.store(kDenoiseFloorMinDb, std::memory_order_relaxed);
    }
}

OvRestC* OvRestCCreate() {
    OvRestC* container = new OvRestC();
    // UpdateLatency reads the records without a null check, so a container whose table could not
    // be allocated is destroyed here and not handed out.
    if (container && !container->HasTable()) {
        delete container;
        return nullptr;
    }
    return container;
}

OvfxContext* OvRestC::NewContext() {
    return new OvRestContext();
}

bool OvRestC::IsContextSupported(const OvfxContext* newCtx) const {
    // Below this rate the click remover's variance window holds fewer than two samples.
    return OvfxC::IsContextSupported(newCtx) && newCtx->sampleRate >= kClickMinRateHz;
}

bool OvRestC::CreateEffect(OvfxContext* newCtx) {
    if (!IsContextSupported(newCtx)) {
        return false;
    }
    if (fx) {
        // Building over an effect would leave the old one behind; the new
        // context may be the current one, which must survive that.
        if (ctx.get() == newCtx) {
            // DeleteEffect resets the held context, which would free newCtx itself. The released
            // pointer may be dropped because newCtx still refers to the same object.
            static_cast<void>(ctx.release());
        }
        DeleteEffect();
    }
    RestFx* chain = RestFxCreate(newCtx->sampleRate, newCtx->numIn);
    if (!chain) {
        LogBuildFailure(newCtx);
        return false;
    }
    // From here on the chain is owned, so the failure path below needs only a reset to free it.
    fx = OvfxEffect(chain, OvfxEffectFree{&FreeChain});
    if (!RestParamTableFill(table.data(), chain, this)) {
        LogBuildFailure(newCtx);
        fx.reset();
        // A partly done fill may have linked records to parameters of the chain just freed, so
        // they are unlinked as in DeleteEffect.
        ReleaseRecords();
        return false;
    }
    // Ownership passes only here, after the last step that can return false.
    ctx.reset(newCtx);

    // The product that publishes the module's switch as its bypass keeps a
    // switched-off module at the latency it reports.
    if (IsPellago(newCtx)) {
        chain->SetDelayedModuleBypass(true);
    }
    chain->SetLearnCallback(&OvRestC::LearnCompleteCallback, this);
    // A learn that completed under an earlier effect must not be reported for this one. The stored
    // floor values are kept.
    learnDone.store(false, std::memory_order_relaxed);
    Reset();
    return true;
}

void OvRestC::UpdateLatency() {
    RestFx* chain = Chain();
    if (!chain) {
        return;
    }
    const FxUIParam* records = table.data();
    const bool isPellago = IsPellago(ctx.get());
    // With product id 57, a module switch at 0 and the click switch at 1, click still counts
    // towards the latency. With product id 0 the same records leave it out. The denoiser and gate
    // switches below do not depend on the module switch.
    const bool moduleCounts = isPellago || IsOn(&records[kRecPellagoEnable]);
    const bool click = moduleCounts && IsOn(&records[kRecClickEnable]);
    const bool crackle = moduleCounts && IsOn(&records[kRecCrackEnable]);
    const bool noise = IsOn(&records[kRecSorvaneEnable]);
    const bool gate = IsOn(&records[kRecQuibbetEnable]);
    const auto look = static_cast<int>(FxUIParamGetValue(&records[kRecGateLook]));

    const int samples = chain->ComputeLatency(click, crackle, noise, gate, look);
    // Pairs with the acquire load in GetLatency.
    latency.store(samples, std::memory_order_release);
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "UpdateLatency: %d samples (isPEL %d)", samples, isPellago ? 1 : 0);
    }
    FxParamSetPending(&chain->param[kRestBypassDelay], static_cast<float>(samples));
}

int OvRestC::GetLatency() const {
    return latency.load(std::memory_order_acquire);
}

float OvRestC::LatencyParamCallback(FxUIParam* /*rec*/, void* container, float value) {
    OvRestC* self = Container(container);
    if (!self->Chain()) {
        return value;
    }
    // The update stores the result before GetLatency reads it back, so the returned number is the
    // latency in samples and not the value that was written.
    self->UpdateLatency();
    return static_cast<float>(self->GetLatency());
}

float OvRestC::LearnParamCallback(FxUIParam* /*rec*/, void* container, float value) {
    // Only switching off clears the flag; any other value leaves it as it is.
    if (value == 0.0f) {
        Container(container)->learnDone.store(false, std::memory_order_relaxed);
    }
    return 0.0f;
}

void OvRestC::LearnCompleteCallback(void* container) {
    OvRestC* self = Container(container);
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kLogTag, "learn completion callback");
    }
    const RestFx* chain = self->Chain();
    for (int i = 0; i < kRestLearnedFloorPoints; ++i) {
        // The points lie channel after channel. With 31 points per channel, i = 40 gives channel 1
        // and point 9.
        const int channel = i / kRestFxFloorPoints;
        const int point = i % kRestFxFloorPoints;
        self->learnedFloor[i].store(chain->GetLearnedFloor(channel, point), std::memory_order_relaxed);
    }
    // Released after the floors, so that a reader who sees the flag sees them.
    self->learnDone.store(true, std::memory_order_release);
}

int OvRestC::Dispatcher(int op, int index, int arg, void* out, int* inOut) {
    RestFx* chain = Chain();
    if (!chain) {
        if (OvLogGetLevel() >= kOvLogInfo) {
            OvLogInfo(kLogTag, "Dispatcher: m_fx is NULL");
        }
        return 0;
    }
    // Every op but the analyser switch writes through out, so one check here covers the cases
    // below, which cast and use it untested.
    const bool takesOut = op != kRestOpSetAnalyser;
    if (takesOut && !out) {
        return 0;
    }
    switch (op) {
    case kRestOpOutputMeter: {
        auto* levels = Out<OvRestLevels>(out);
        levels->fresh = chain->GetOutputMeter(&levels->first, &levels->second) ? 1 : 0;
        return 0;
    }
    case kRestOpGateMeter: {
        auto* levels = Out<OvRestLevels>(out);
        levels->fresh = chain->GetGateMeter(&levels->first, &levels->second) ? 1 : 0;
        return 0;
    }
    case kRestOpGateLevels: {
        auto* levels = Out<OvRestLevels>(out);
        levels->fresh = chain->GetGateLevels(&levels->first, &levels->second) ? 1 : 0;
        return 0;
    }
    case kRestOpClickEvents:
        if (inOut) {
            chain->GetClickEvents(Out<ClickEvent>(out), inOut, index);
        }
        return 0;
    case kRestOpGateEvents:
        if (inOut) {
            chain->GetGateEvents(Out<ClickEvent>(out), inOut, index);
        }
        return 0;
    case kRestOpNoiseStatus:
        *Out<SpectFormat>(out) = chain->GetNoiseStatus();
        return 0;
    // Three consecutive ops share one call, and the offset from the first selects the spectrum:
    // 128 - 127 = 1 is the output.
    case kRestOpNoiseSpectrum:
    case kRestOpNoiseSpectrum + 1:
    case kRestOpNoiseSpectrum + 2:
        return chain->GetNoiseSpectrum(op - kRestOpNoiseSpectrum, Out<float* const>(out)) ? 1 : 0;
    case kRestOpAnalyserInfo:
        *Out<SpectFormat>(out) = chain->GetAnalyserInfo();
        return 0;
    case kRestOpAnalyserSpectrum:
        return chain->GetAnalyserSpectrum(Out<float* const>(out)) ? 1 : 0;
    case kRestOpSetAnalyser:
        chain->SetAnalyser(index != 0, arg != 0);
        return 0;
    // The exchange reads and clears in one step, so one completion is reported once. Its acquire
    // pairs with the release in LearnCompleteCallback: after a 1, floor reads by op 134 see the
    // values stored before the flag.
    case kRestOpLearnDone:
        *Out<int32_t>(out) = learnDone.exchange(false, std::memory_order_acquire) ? 1 : 0;
        return 0;
    case kRestOpLearnedFloor:
        // An index out of range leaves the caller's float untouched.
        if (index >= 0 && index < kRestLearnedFloorPoints) {
            *Out<float>(out) = learnedFloor[index].load(std::memory_order_relaxed);
        }
        return 0;
    default:
        return 0;
    }
}
