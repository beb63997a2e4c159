/*
 * Runs one effect container as an audio plug-in: it builds the effect, publishes its records as
 * host parameters, processes audio and saves and restores the values. Parameter writes meet in
 * writePublished, which updates the record and a lock-free shown copy under processingLock; host
 * and editor reads use that copy. A change of stream format deletes and re-creates the effect,
 * carrying the values across as a state chunk. During that rebuild effectLock makes the editor's
 * calls give up at once instead of waiting. initialise must run before the processor is of use.
 */
#include "processor/OvProcessor.h"

#include "config/OvLogFile.h"
#include "config/OvPresetChangeMgr.h"
#include "config/OvProcessorConfig.h"
#include "config/PluginIdentity.h"
#include "container/FxUIParam.h"
#include "container/OvRestC.h"
#include "product/ProductPresetTable.h"
#include "support/OvLog.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr const char* kTag = "OvProcessor";
constexpr int kPrefsSaveDelayMs = 3000;

/// Keeps a context that the container did not take, and frees it.
using ContextHandle = std::unique_ptr<OvfxContext>;

} // namespace

// Builds nothing beyond the base class. Until initialise has made the effect, processBlock,
// prepareToPlay and dispatch return early.
OvProcessor::OvProcessor(OvProcessorConfig* config_, const BusesProperties& buses)
    : juce::AudioProcessor(buses), config(config_) {}

OvProcessor::~OvProcessor() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "~OvProcessor");
    }
    if (effect) {
        effect->DeleteEffect();
        effectChannels = 0;
        effect.reset();
    }
    // The properties file saves pending changes as it goes, under its lock.
    if (prefs && !prefs->saveIfNeeded() && OvLogGetLevel() >= kOvLogError) {
        OvLogError(kTag, "error saving preferences %s", prefs->getFile().getFullPathName().toRawUTF8());
    }
    // The properties file holds a raw pointer to the lock, so it has to go before the lock does.
    prefs.reset();
    prefsLock.reset();
    bypassParam.reset();
    if (presetChangeMgr) {
        // Given back only if initialise got that far; a failed start leaves the pointer null.
        config->releasePresetChangeMgr();
    }
    if (logger) {
        config->releaseLogger();
    }
    // Last, because both releases above go through it.
    config.reset();
}

// ---------------------------------------------------------------------------
// Construction

void OvProcessor::openPreferences() {
    const juce::File path = getPrefsFile(kProductName);
    path.getParentDirectory().createDirectory();

    // A lock that cannot be taken fails the load or the save, which the
    // properties file then leaves to a later change.
    prefsLock = std::make_unique<juce::InterProcessLock>(getLockFileOf(path).getFullPathName());

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = kPrefsSaveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Only the pointer is stored, so prefsLock must outlive prefs; the destructor resets them in
    // that order.
    options.processLock = prefsLock.get();
    prefs = std::make_unique<juce::PropertiesFile>(path, options);
}

void OvProcessor::initialise() {
    // The preferences come first because the logger is acquired with them.
    openPreferences();
    logger = config->acquireLogger(prefs.get());

    if (OvLogGetLevel() >= kOvLogInfo) {
        const juce::PluginHostType host;
        OvLogInfo(kTag, "product: %s, platform %s, host %s", getVersionString(*this).toRawUTF8(),
                  getPlatformName(), host.getHostDescription());
        OvLogInfo(kTag, "build date: %s, config: %s", getBuildDate().toRawUTF8(),
                  getBuildConfig().toRawUTF8());
    }

    presetChangeMgr = config->acquirePresetChangeMgr();

    effect = config->createEffectContainer();
    if (!effect) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "error creating ovfx!");
        }
        // Leaves the processor without parameters, which prepareToPlay later takes as the sign to
        // do nothing.
        return;
    }

    ContextHandle ctx(effect->NewContext());
    if (!ctx) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "error creating ovfx!");
        }
        return;
    }
    setupContext(ctx.get());
    // On failure the handle still owns the context and frees it on return; on success the
    // container takes it and the handle must let go.
    if (!effect->CreateEffect(ctx.get())) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "CreateEffect failed: numIn %d numOut %d, sampRate %f", ctx->numIn,
                          ctx->numOut, static_cast<double>(ctx->sampleRate));
        }
        return;
    }
    // Read while the handle still gives access to the context. processBlock compares this count
    // with the host's buffer.
    effectChannels = ctx->numIn;
    static_cast<void>(ctx.release()); // the container owns it now

    createParameters();
    // Has to follow createParameters at once: from the moment numParams is above 0, getShownValue
    // indexes shownValues, which is made here.
    publishAll();
    const int bypassIndex = kProductPresetTable.bypassParamIndex;
    // An index outside the table, such as a negative one, means that the product has no bypass
    // parameter.
    if (bypassIndex >= 0 && bypassIndex < numParams) {
        bypassParam = std::make_unique<OvBypassParameter>(bypassIndex, getFxUIParam(bypassIndex), this);
    }
    postCreateEffect();
    UpdateLatency();
    // The first preset gives both the starting values and, in the next call, the defaults, so a
    // new instance starts at its defaults.
    applyFactoryPreset();
    setDefaultsFromPreset();
    postConstruct();
}

void OvProcessor::createParameters() {
    numParams = effect->GetNumUIParams();
    for (int i = 0; i < numParams; ++i) {
        // The framework's list takes ownership. The position in it equals `i`, which getParam and
        // the state chunk rely on.
        addParameter(new OvParameter(i, effect->GetUIParam(i), this));
    }
}

void OvProcessor::publishAll() {
    // At least one element is made, even for an empty table. The elements start at 0, and a
    // parameter without a record keeps that.
    shownValues = std::make_unique<std::atomic<float>[]>(static_cast<size_t>(std::max(numParams, 1)));
    for (int i = 0; i < numParams; ++i) {
        if (const FxUIParam* record = getFxUIParam(i)) {
            refreshShownValue(i, record);
        }
    }
}

void OvProcessor::applyFactoryPreset() {
    const ProductPresetTable& product = kProductPresetTable;
    if (product.numPresets <= 0 || product.numValues <= 0) {
        return;
    }
    // The lock is re-entrant, so writePublished can take it again for each value inside the loop.
    const juce::ScopedLock lock(processingLock); // the whole preset as one write
    // Stops at the shorter of the two: with 11 preset values and 9 parameters, the last two values
    // are not used.
    for (int j = 0; j < product.numValues && j < numParams; ++j) {
        writePublished(j, product.presets[0].values[j], PublishedWrite::plain);
    }
}

void OvProcessor::setDefaultsFromPreset() {
    const ProductPresetTable& product = kProductPresetTable;
    if (product.numPresets <= 0 || product.numValues <= 0) {
        return;
    }
    for (int j = 0; j < product.numValues; ++j) {
        // A preset value whose index has no record is skipped.
        if (FxUIParam* record = getFxUIParam(j)) {
            FxUIParamSetDefault(record, product.presets[0].values[j]);
        }
    }
}

// ---------------------------------------------------------------------------
// The audio path

const juce::String OvProcessor::getName() const {
    return kProductName;
}

bool OvProcessor::layoutSupported(const BusesLayout& layout, const char* tag) const {
    const juce::AudioChannelSet in = layout.getMainInputChannelSet();
    const juce::AudioChannelSet out = layout.getMainOutputChannelSet();
    const bool monoOrStereo = in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
    // The output must equal the input, so mono to stereo is refused although each is allowed by
    // itself. The side chain plays no part in the answer.
    const bool supported = monoOrStereo && out == in;
    if (supported && OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(tag, "isBusesLayoutSupported: numIn %d (%s) numOut %d (%s), returning %d", in.size(),
                  in.getDescription().toRawUTF8(), out.size(), out.getDescription().toRawUTF8(),
                  supported ? 1 : 0);
    }
    return supported;
}

bool OvProcessor::isBusesLayoutSupported(const BusesLayout& layout) const {
    return layoutSupported(layout, kTag);
}

void OvProcessor::initContextFromLayout(const BusesLayout& layout, OvfxContext* ctx) {
    const juce::AudioChannelSet in = layout.getMainInputChannelSet();
    const juce::AudioChannelSet sideChain =
        layout.inputBuses.size() > 1 ? layout.getChannelSet(true, 1) : juce::AudioChannelSet::disabled();
    const juce::AudioChannelSet out = layout.getMainOutputChannelSet();
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "initContextFromLayout: numIn %d (%s) numSc %d (%s) numOut %d (%s)", in.size(),
                  in.getDescription().toRawUTF8(), sideChain.size(), sideChain.getDescription().toRawUTF8(),
                  out.size(), out.getDescription().toRawUTF8());
    }
    ctx->numIn = in.size();
    ctx->numSc = sideChain.size();
    ctx->numOut = out.size();
}

// Logs the context and changes nothing in it.
void OvProcessor::setupContext(OvfxContext* ctx) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "OvfxContext: numIn %d numSc %d numOut %d sampRate %f", ctx->numIn, ctx->numSc,
                  ctx->numOut, static_cast<double>(ctx->sampleRate));
    }
}

void OvProcessor::prepareToPlay(double sampleRate, int samplesPerBlock) {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "prepareToPlay: samplesPerBlock %d, sampRate %f", samplesPerBlock, sampleRate);
    }
    if (!effect) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "ovfx is NULL!");
        }
        return;
    }
    const bool inert = getParameters().isEmpty(); // the effect failed to build at construction
    // Without parameters there are no values to carry across a rebuild, so none is tried.
    if (inert) {
        return;
    }
    // A rate that is not a positive number (NaN included) is as unusable as 0.
    const bool badPlayParameters = !(sampleRate > 0.0) || samplesPerBlock <= 0;
    if (badPlayParameters) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "bad play parameters: samplesPerBlock %d, sampRate %f", samplesPerBlock,
                          sampleRate);
        }
        return;
    }

    ContextHandle ctx(effect->NewContext());
    if (!ctx) {
        return; // out of memory: the effect stays as it is
    }
    setupContext(ctx.get());
    initContextFromLayout(getBusesLayout(), ctx.get());
    ctx->sampleRate = static_cast<float>(sampleRate);

    if (!effect->IsContextSupported(ctx.get())) {
        if (OvLogGetLevel() >= kOvLogError) {
            OvLogError(kTag, "context not supported after InitContext!");
        }
        // The handle frees the refused context and the current effect stays with its old format,
        // which is why processBlock checks the channel count itself.
        return;
    }
    // When the format is the same, the effect and its internal state are kept and the handle frees
    // the unused context.
    if (effect->ContextChanged(ctx.get())) {
        rebuildEffect(ctx.release());
    }
    UpdateLatency();
    // Delivered later on the message thread, and sent whether or not the effect was rebuilt.
    sendChangeMessage();
}

void OvProcessor::rebuildEffect(OvfxContext* newCtx) {
    // Takes over the raw pointer before anything else, so the context is freed if CreateEffect
    // fails.
    ContextHandle ctx(newCtx);
    // The processing lock holds back parameter writes until the new records have their values. The
    // effect lock turns away dispatch and getClickEvents, which only try it. Code that needs both
    // must take them in this order.
    const juce::ScopedLock processing(processingLock);
    const juce::ScopedLock rebuilding(effectLock);
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "re-creating effect: numIn %d numSc %d numOut %d, sampRate %f", ctx->numIn,
                  ctx->numSc, ctx->numOut, static_cast<double>(ctx->sampleRate));
    }
    juce::MemoryBlock saved;
    // Taken while the old records exist, since turning a shown value into a normalised one reads
    // its record.
    writeState(saved);
    effect->DeleteEffect();
    // With 0 here no buffer that has channels can match, so processBlock leaves the audio alone
    // until a new effect is in place, and for good if creating it fails.
    effectChannels = 0;
    if (!effect->CreateEffect(ctx.get())) {
        if (OvLogGetLevel() >= kOvLogCritical) {
            OvLogCritical(kTag, "CreateEffect failed: numIn %d numSc %d numOut %d, sampRate %f", ctx->numIn,
                          ctx->numSc, ctx->numOut, static_cast<double>(ctx->sampleRate));
        }
        // The shown copy is not touched on this path, so the last published values can still be
        // read.
        return;
    }
    effectChannels = ctx->numIn;
    static_cast<void>(ctx.release()); // the container owns it now
    postCreateEffect();
    // The new records come with the effect's own defaults, so those of the first preset are set
    // again before the values return.
    setDefaultsFromPreset();
    // The new records start from the new effect's defaults: the saved chunk
    // carries the published values across.
    readState(saved.getData(), static_cast<int>(saved.getSize()));
}

void OvProcessor::releaseResources() {
    if (OvLogGetLevel() >= kOvLogDebug) {
        OvLogDebug(kTag, "releaseResources");
    }
    if (effect) {
        // Clears the running state but keeps the effect, so playback can start again without a
        // rebuild.
        effect->Reset();
    }
}

void OvProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    // The VST3 wrapper hands what a parameter notifies inside a process call
    // to the host as a value to show; the call's automation is in by now.
    // Only when the pair changed: the framework's notification takes the
    // parameter's listener lock, as its own does for every automation point.
    if (wrapperType == wrapperType_VST3) {
        // The exchange takes the pending partner and empties the slot in one step, so several
        // writes between two blocks lead to one notification, carrying the value at this moment.
        // The acquire pairs with the release in notePartnerOwed.
        if (OvParameter* const partner = partnerOwed.exchange(nullptr, std::memory_order_acquire)) {
            partner->sendValueChangedMessageToListeners(partner->getValue());
        }
    }
    if (!effect) {
        return;
    }
    const int numSamples = buffer.getNumSamples();
    // Outputs without an input of the same number may hold leftover data: with 1 input and 2
    // outputs, channel 1 is cleared.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch) {
        buffer.clear(ch, 0, numSamples);
    }
    // After a refused format the effect stays as it was, possibly built for
    // more channels than the host now sends: it must not read past them.
    const bool channelsMatch = buffer.getNumChannels() == effectChannels;
    if (!channelsMatch || numSamples <= 0) {
        // The buffer keeps what the host put in it, so the input passes through unprocessed.
        return;
    }
    float* const* channels = buffer.getArrayOfWritePointers();
    // Input and output are the same pointers, so the effect works in place.
    effect->Process(channels, channels, static_cast<size_t>(numSamples));
}

void OvProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    // The effect runs on while bypassed, because the bypass is the effect's own enable parameter
    // seen inverted.
    processBlock(buffer, midi);
}

juce::AudioProcessorParameter* OvProcessor::getBypassParameter() const {
    return bypassParam.get();
}

void OvProcessor::UpdateLatency() {
    if (!effect) {
        return;
    }
    const int latency = effect->GetLatency();
    // Compared first, so the log line and the report to the host come only when the latency moves.
    if (latency != getLatencySamples()) {
        if (OvLogGetLevel() >= kOvLogDebug) {
            OvLogDebug(kTag, "UpdateLatency: %d samples", latency);
        }
        setLatencySamples(latency);
    }
}

// ---------------------------------------------------------------------------
// The state chunk

void OvProcessor::writeState(juce::MemoryBlock& dest) {
    // The chunk has no header: one 32-bit little-endian float for each parameter, in parameter
    // order, holding its normalised value. 11 parameters give 44 bytes.
    const int n = getParameters().size();
    dest.setSize(static_cast<size_t>(n) * sizeof(float));
    auto* bytes = static_cast<char*>(dest.getData());
    for (int i = 0; i < n; ++i) {
        const uint32_t word =
            juce::ByteOrder::swapIfBigEndian(std::bit_cast<uint32_t>(getParam(i)->getValue()));
        // Copied byte by byte because the block's memory is not promised to be aligned for a
        // 32-bit word.
        std::memcpy(bytes + static_cast<size_t>(i) * sizeof word, &word, sizeof word);
    }
}

void OvProcessor::readState(const void* data, int sizeInBytes) {
    const int n = getParameters().size();
    // With 11 parameters at least 44 bytes are needed. A chunk of 40 changes nothing at all, and
    // bytes past the 44th are ignored.
    const bool complete = n >= 1 && data != nullptr && sizeInBytes >= n * static_cast<int>(sizeof(float));
    if (!complete) {
        return;
    }
    // Held over the whole loop so that no other write lands between two values of the chunk. Each
    // setValue takes it again, which a re-entrant lock allows.
    const juce::ScopedLock lock(processingLock);
    const auto* bytes = static_cast<const char*>(data);
    for (int i = 0; i < n; ++i) {
        uint32_t word = 0;
        std::memcpy(&word, bytes + static_cast<size_t>(i) * sizeof word, sizeof word);
        const float value = std::bit_cast<float>(juce::ByteOrder::swapIfBigEndian(word));
        // An infinite or NaN entry is passed over, so that parameter keeps its value while the
        // others are still read.
        if (std::isfinite(value)) {
            getParam(i)->setValue(value);
        }
    }
}

// ---------------------------------------------------------------------------
// Parameter operations

OvParameter* OvProcessor::getParam(int index) const {
    const auto& params = getParameters();
    // The cast relies on the framework's list holding OvParameter objects, which is what
    // createParameters puts there. Anything else added to the list would break it.
    return index >= 0 && index < params.size() ? static_cast<OvParameter*>(params[index]) : nullptr;
}

float OvProcessor::getShownValue(int index) const {
    // Relaxed order is enough, since each value stands alone and no other data is read on the
    // strength of it.
    return index >= 0 && index < numParams
               ? shownValues[static_cast<size_t>(index)].load(std::memory_order_relaxed)
               : 0.0f;
}

// Makes no range check: `index` must be below numParams, and writers call it with processingLock
// held.
void OvProcessor::refreshShownValue(int index, const FxUIParam* record) {
    shownValues[static_cast<size_t>(index)].store(FxUIParamGetValue(record), std::memory_order_relaxed);
}

// `value` is normalised for pickUp and in the record's own unit for plain. The result tells
// whether the shown value changed.
bool OvProcessor::writePublished(int index, float value, PublishedWrite how) {
    FxUIParam* const record = index >= 0 && index < numParams ? getFxUIParam(index) : nullptr;
    if (!record) {
        return false;
    }
    const juce::ScopedLock lock(processingLock);
    // Read under the lock, so a write from another thread cannot slip in between this value and
    // the comparison at the end.
    const float before = getShownValue(index);
    if (hasEffect()) {
        if (how == PublishedWrite::pickUp) {
            FxUIParamSetNormalizedPickup(record, value);
        } else {
            FxUIParamSetValue(record, value);
        }
        refreshShownValue(index, record);
    } else {
        // Without an effect the record is left alone and the copy alone takes the converted or
        // clamped value. The next rebuild saves its chunk from that copy, so the write is not
        // lost.
        const float plain = how == PublishedWrite::pickUp ? FxUIParamFromNormalized(record, value)
                                                          : FxUIParamClamp(record, value);
        shownValues[static_cast<size_t>(index)].store(plain, std::memory_order_relaxed);
    }
    // Compares what was kept, not what was asked for: at a maximum of 10, a write of 12 is clamped
    // to 10 and gives false.
    return getShownValue(index) != before;
}

// The bypass and the enable parameter share one record, so a write to either moves both. For any
// other parameter, or without a bypass, the result is null.
OvParameter* OvProcessor::partnerOf(const juce::AudioProcessorParameter& written) const {
    OvParameter* const enable = bypassParam ? getParam(bypassParam->getIndex()) : nullptr;
    if (enable == nullptr) {
        return nullptr;
    }
    if (&written == bypassParam.get()) {
        return enable;
    }
    return &written == enable ? bypassParam.get() : nullptr;
}

void OvProcessor::notePartnerOwed(const OvParameter& written) {
    if (OvParameter* const partner = partnerOf(written)) {
        // One slot is enough, because the value is read only when the notification is sent.
        // Release order makes the new shown value visible to the audio thread that takes the
        // pointer.
        partnerOwed.store(partner, std::memory_order_release);
    }
}

juce::AudioProcessorParameter* OvProcessor::getPartnerParameter(juce::AudioProcessorParameter& written,
                                                                float value, float& partnerValue) {
    OvParameter* const partner = partnerOf(written);
    if (partner == bypassParam.get()) {
        // The enable written: the bypass shows what the enable's record keeps of it.
        const auto& enable = static_cast<const OvParameter&>(written);
        // Uses the value as the record would keep it: if 0.3 is rounded to 0, the bypass is 1,
        // while the raw 0.3 would give 0.
        partnerValue = OvBypassParameter::fromEnable(enable.normalisedAfterWrite(value));
    } else if (partner != nullptr) {
        // The bypass was written, and any value but 0 switches the enable off, so 0.3 gives 0.
        partnerValue = OvBypassParameter::toEnable(value);
    }
    return partner;
}

bool OvProcessor::isInAudioSuite() {
    return wrapperType == wrapperType_AAX && juce::PluginHostType::isInAAXAudioSuite(*this);
}

int OvProcessor::getNumParams() {
    return getParameters().size();
}

float OvProcessor::getParamValue(int index) {
    OvParameter* param = getParam(index);
    return param ? param->getPlainValue() : 0.0f;
}

// Quiet here means that no edit is reported to paramEdit; the parameter's listeners are still
// told.
void OvProcessor::setParamValueQuiet(int index, float plain) {
    if (OvParameter* param = getParam(index)) {
        param->setPlainValueQuiet(plain);
        onParamChange(param);
    }
}

void OvProcessor::setParamValue(int index, float plain) {
    if (OvParameter* param = getParam(index)) {
        // Goes on as a normalised write, so the pick-up rule, the listeners and the edit report
        // apply as they do there.
        setParamNormalized(index, param->toNormalised(plain));
    }
}

void OvProcessor::setParamNormalized(int index, float normalised) {
    if (OvParameter* param = getParam(index)) {
        // The write comes first, because the latency check and the edit report below both read the
        // state that it leaves.
        param->setValue(normalised);
        param->sendValueChangedMessageToListeners(normalised);
        onParamChange(param);
        reportParamEdit(param);
    }
}

float OvProcessor::getParamNormalized(int index) {
    OvParameter* param = getParam(index);
    return param ? param->getValue() : 0.0f;
}

// Tells neither the parameter's listeners nor paramEdit, unlike setParamValueQuiet, which does
// tell the listeners. The latency is still brought up to date.
void OvProcessor::setParamNormalizedQuiet(int index, float normalised) {
    if (OvParameter* param = getParam(index)) {
        param->setValue(normalised);
        onParamChange(param);
    }
}

void OvProcessor::onParamChange(OvParameter* param) {
    // The flag keeps ordinary parameter moves from asking the effect for its latency each time.
    if (param->affectsLatency()) {
        UpdateLatency();
    }
}

void OvProcessor::reportParamEdit(OvParameter* param) {
    if (!paramEdit) {
        return;
    }
    // Inside an open gesture the value joins that edit. Otherwise a begin and an end are put
    // around it, so that the single change forms a complete edit.
    const bool ownGesture = !paramEdit->isEditing();
    if (ownGesture) {
        paramEdit->beginEdit();
    }
    paramEdit->setParam(param->getIndex(), param->getPlainValue(), true);
    if (ownGesture) {
        paramEdit->endEdit();
    }
}

juce::String OvProcessor::getParamName(int index) {
    OvParameter* param = getParam(index);
    return param ? param->getName(128) : juce::String();
}

juce::String OvProcessor::getParamText(int index) {
    OvParameter* param = getParam(index);
    return param ? param->getText(param->getValue(), 128) : juce::String();
}

FxUIParam* OvProcessor::getFxUIParam(int i) {
    return effect ? effect->GetUIParam(i) : nullptr;
}

// ---------------------------------------------------------------------------
// The editor's side

int OvProcessor::dispatch(int op, int index, int arg, void* out, int* inOut) {
    // Only tries the lock, so the caller gets 0 during a rebuild instead of waiting for it. Once
    // held, it keeps the effect from being deleted in mid-call.
    const juce::ScopedTryLock rebuilding(effectLock);
    if (!effect || !rebuilding.isLocked()) {
        return 0;
    }
    return effect->Dispatcher(op, index, arg, out, inOut);
}

void OvProcessor::getClickEvents(int channel, void* out, int* inOutCount) {
    const juce::ScopedTryLock rebuilding(effectLock);
    // A container without an effect leaves the count as it came, which a
    // reader would take for that many events.
    if (!effect || !rebuilding.isLocked() || !hasEffect()) {
        *inOutCount = 0;
        return;
    }
    // Reached with the effect lock held, so no rebuild can remove the effect while the events are
    // copied out.
    effect->Dispatcher(kRestOpClickEvents, channel, 0, out, inOutCount);
}

void OvProcessor::addGestureParam(int index) {
    // Indices gather here before beginParamGesture, which opens a host gesture for each one. An
    // index added after that would be ended without having begun.
    gestureParams.add(index);
}

void OvProcessor::beginParamGesture() {
    for (int index : gestureParams) {
        if (OvParameter* param = getParam(index)) {
            param->beginChangeGesture();
        }
    }
    gestureActive = true;
    // Opens the edit that reportParamEdit finds through isEditing, so the changes made during the
    // gesture fall into one edit.
    paramEditBegin();
}

void OvProcessor::endParamGesture() {
    for (int index : gestureParams) {
        if (OvParameter* param = getParam(index)) {
            param->endChangeGesture();
        }
    }
    // Emptied only after the loop, which needs the same indices that were begun. The next gesture
    // starts from an empty list and must add its own.
    gestureParams.clear();
    gestureActive = false;
    paramEditEnd();
}

void OvProcessor::paramEditBegin() {
    if (paramEdit) {
        paramEdit->beginEdit();
    }
}

// Closes what paramEditBegin opened; the two must be called in pairs.
void OvProcessor::paramEditEnd() {
    if (paramEdit) {
        paramEdit->endEdit();
    }
}

void OvProcessor::paramEditSet(int index, float plain) {
    if (paramEdit) {
        // Only reports the plain value to paramEdit; the parameter itself is not written here.
        paramEdit->setParam(index, plain, true);
    }
}
