#pragma once
/// The framework audio processor that a host drives: it owns one effect
/// container and builds its effect for the host's bus layout and sample rate,
/// runs it in place on each block, publishes the container's records as host
/// parameters, reports the effect's latency, and keeps the preferences file
/// and the process-wide log and preset-change manager.
///
/// Life cycle: constructed, then `initialise` once on the finished object (so
/// that its virtual calls reach the product's overrides); prepared any number
/// of times (each may rebuild the effect); processing; released; destroyed.
/// A processor whose container or effect fails to build stays inert: no
/// parameters, and blocks pass through untouched.
///
/// Threads: the host's audio thread runs `processBlock` and everything below
/// it, and takes no lock there. Host threads construct, prepare, release and
/// save and restore the state. The framework's message thread runs the editor,
/// whose reads of the effect never wait: they are skipped while the effect is
/// being rebuilt.

#include "processor/OvParameter.h"
#include "processor/ParamEditIFace.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class OvfxC;
struct OvfxContext;
class OvLogFile;
class OvPresetChangeMgr;
class OvProcessorConfig;
struct FxUIParam;

class OvProcessor : public juce::AudioProcessor,
                    public juce::ChangeBroadcaster,
                    public juce::VST3ClientExtensions {
public:
    /// Takes ownership of `config`.
    OvProcessor(OvProcessorConfig* config, const BusesProperties& buses);
    ~OvProcessor() override;

    /// Opens the preferences and the log, builds the effect at 48000 Hz in
    /// stereo, publishes the parameters and applies factory preset 0 as both
    /// the values and the defaults. The host sees a latency of 0 until the
    /// first `prepareToPlay`.
    void initialise();

    const juce::String getName() const override;
    /// Rebuilds the effect when the stream format changed (the published
    /// values are carried across) and reports the latency. A format the
    /// effect cannot take (more than two channels, above 192000 Hz) keeps the
    /// previous effect.
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    /// In place. A buffer whose channel count is not the one the effect was
    /// built for passes through untouched.
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    /// Bypass is done inside the effect, by "Bypass", at the same latency.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    /// Mono or stereo in, the same out.
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // The processor's own hooks and operations.
    virtual void postConstruct() {}
    /// Publishes every record of the table; the product publishes a few.
    virtual void createParameters();
    virtual void postCreateEffect() {}
    virtual void initContextFromLayout(const BusesLayout& layout, OvfxContext* ctx);

    // Parameter operations for the editor, the preset manager and the tool
    // bar: indexes 0 to getNumParams() - 1; others are ignored (reads give 0).
    virtual int getNumParams();
    virtual float getParamValue(int index);
    /// Writes a plain value as it stands and tells the host; not reported.
    virtual void setParamValueQuiet(int index, float plain);
    /// An edit: tells the host, refreshes the latency, reports the edit.
    virtual void setParamValue(int index, float plain);
    /// An edit from a control: tells the host, refreshes the latency, reports the edit.
    virtual void setParamNormalized(int index, float normalised);
    virtual float getParamNormalized(int index);
    /// Writes without telling the host; refreshes the latency.
    virtual void setParamNormalizedQuiet(int index, float normalised);
    /// After an edit: the host latency follows a latency-affecting record.
    virtual void onParamChange(OvParameter* param);
    /// Tells the installed `ParamEditIFace` of the edit, as a gesture of its own
    /// unless one is running.
    virtual void reportParamEdit(OvParameter* param);
    virtual juce::String getParamName(int index);
    virtual juce::String getParamText(int index);

    /// Completes a new context for this product (the base only logs it).
    virtual void setupContext(OvfxContext* ctx);
    /// The record of published parameter i; the base publishes record i. Null outside the table.
    virtual FxUIParam* getFxUIParam(int i);
    /// Sends the container's latency to the host when it changed.
    virtual void UpdateLatency();

    // Accessors.
    OvProcessorConfig* getConfig() const { return config.get(); }
    OvfxC* getEffect() const { return effect.get(); }
    /// Recursive; taken by every write of a published value and around each
    /// rebuild of the effect, never by `processBlock`.
    juce::CriticalSection& getProcessingLock() { return processingLock; }
    OvPresetChangeMgr* getPresetChangeMgr() const { return presetChangeMgr; }
    void setParamEditIFace(ParamEditIFace* edit) { paramEdit = edit; }
    /// Entry `index` of the framework's parameter list; null past its end.
    OvParameter* getParam(int index) const;
    /// Pops up to *inOutCount display events of a channel into `out` and
    /// writes the number popped: 0 without an effect, or while it is being
    /// rebuilt, without waiting. Message thread.
    void getClickEvents(int channel, void* out, int* inOutCount);
    /// The container's dispatcher, skipped (returning 0 and writing nothing)
    /// while the effect is being rebuilt. Message thread.
    int dispatch(int op, int index, int arg, void* out, int* inOut);

    // Edit gestures of the editor (several parameters at once, one edit).
    void addGestureParam(int index);
    void beginParamGesture();
    void endParamGesture();
    void paramEditBegin();
    void paramEditEnd();
    void paramEditSet(int index, float plain);

    // The user's preferences, kept in the preferences file and not in any
    // preset or host state. Readers apply each key's default and limits.
    /// Percent; 0 or less (the value of a new installation) counts as 100.
    int getPrefInterfaceScale() const;
    /// 20 to 500 ms.
    int getPrefMeterUpdateMsec() const;
    /// 0 circular, 1 horizontal, 2 vertical, 3 horizontal and vertical.
    int getPrefKnobDragMode() const;
    /// The log's levels, 0 (none) to 5 (detailed).
    int getPrefLogLevel() const;
    bool getPrefShowValuePopups() const;
    /// Each writes its key as given.
    void setPrefInterfaceScale(int percent);
    void setPrefMeterUpdateMsec(int ms);
    void setPrefKnobDragMode(int mode);
    void setPrefLogLevel(int level);
    /// The interface scales that the preferences dialog offers, in percent.
    virtual juce::Array<int> getInterfaceScaleChoices();
    /// The dialog's choice lists: stored values and their texts, in one order.
    juce::Array<juce::var> getInterfaceScaleValues();
    juce::StringArray getInterfaceScaleTexts();
    static juce::Array<juce::var> getKnobDragModeValues();
    static juce::StringArray getKnobDragModeTexts();
    static juce::Array<juce::var> getMeterUpdateValues();
    static juce::StringArray getMeterUpdateTexts();
    static juce::Array<juce::var> getLogLevelValues();
    static juce::StringArray getLogLevelTexts();
    /// Runs the preferences dialog modally (the "Logging:" row only when
    /// `showLogging`); true when it closed with OK, after writing the keys.
    /// Defined with the editor, which owns every window.
    virtual bool showPrefsDialog(bool showLogging);

    // Preferences of the click display.
    int getClickHorizAxis() const;
    void setClickHorizAxis(int value);
    int getClickVertAxis() const;
    void setClickVertAxis(int value);
    juce::PropertiesFile* getPrefs() const { return prefs.get(); }

    /// Factory preset 0 as the values / as the defaults of the published records.
    void applyFactoryPreset();
    void setDefaultsFromPreset();

    // For the host parameters.
    /// True while an effect exists for the records to drive.
    bool hasEffect() const { return effectChannels > 0; }
    /// The shown plain value of published parameter `index`.
    float getShownValue(int index) const;
    /// How a value is written into a published record.
    enum class PublishedWrite {
        plain,  ///< a plain value as it stands, clamped to the range
        pickUp, ///< a normalised value, through the record's pick-up rule
    };
    /// The one writer of published values: the record and the shown copy
    /// together, so that host, editor and state chunk never see the one
    /// without the other. With an effect the record takes the value (clamp,
    /// change callback, hand-off to the audio thread) and the copy is taken
    /// from it; without one the records still point at the deleted effect's
    /// parameters, so only the copy takes the value, which the next effect
    /// restores. Under the processing lock, so that no write meets a rebuild
    /// of the effect. True when the shown value changed; nothing (false) for
    /// an index without a record.
    bool writePublished(int index, float value, PublishedWrite how);
    /// True for an offline (AudioSuite) instance under the AAX wrapper.
    virtual bool isInAudioSuite();

    // "Bypass" and the published enable that it inverts are two host
    // parameters over one value: whenever it changes through one, the host
    // must show the other anew. It hears of that only as a value to show:
    // never as an edit, which a host records as the user's move and plays
    // back to the processor in a later block, over newer automation; nor as a
    // request to read every value again, which a host may answer by playing
    // back every controller value that differs from its own, older ones
    // among them. The controller shows the partner of what the host or the
    // window sets in it at once (`getPartnerParameter`); and after any change
    // of the pair, the next process call hands the host the partner's value
    // through its output parameter changes, the channel a host has for values
    // that a plug-in changed itself: it shows them and records nothing.
    /// After `written` changed the value: the host is owed its partner.
    /// Lock-free, on any thread.
    void notePartnerOwed(const OvParameter& written);
    /// The partner of the enable or of "Bypass", with the value it shows
    /// while `written` holds the normalised `value`; null for any other
    /// parameter. For the framework's VST3 controller, on the host's thread.
    juce::AudioProcessorParameter* getPartnerParameter(juce::AudioProcessorParameter& written, float value,
                                                       float& partnerValue) override;

protected:
    /// The state chunk: each published value, normalised, as a little-endian
    /// 32-bit float, in parameter order; no header. A shorter block is ignored
    /// and a value that is not a finite number leaves its parameter as it was.
    void writeState(juce::MemoryBlock& dest);
    void readState(const void* data, int sizeInBytes);
    /// The layout rule, with the log tag of the class that applies it.
    bool layoutSupported(const BusesLayout& layout, const char* tag) const;

    int numParams = 0;

private:
    void openPreferences();
    /// The shown copy of every published value, taken from the records.
    void publishAll();
    /// The shown copy of published value `index`, from `record`.
    void refreshShownValue(int index, const FxUIParam* record);
    /// Rebuilds the effect for `ctx`, carrying the published values across.
    void rebuildEffect(OvfxContext* ctx);

    std::unique_ptr<OvProcessorConfig> config;
    std::unique_ptr<OvfxC> effect;
    juce::CriticalSection processingLock;
    /// Held while the effect is deleted and built again. The message thread's
    /// reads of the effect only try it; the audio thread never takes it.
    juce::CriticalSection effectLock;
    std::unique_ptr<juce::InterProcessLock> prefsLock;
    std::unique_ptr<juce::PropertiesFile> prefs;
    std::unique_ptr<OvBypassParameter> bypassParam;
    OvLogFile* logger = nullptr;
    OvPresetChangeMgr* presetChangeMgr = nullptr;
    ParamEditIFace* paramEdit = nullptr;
    juce::Array<int> gestureParams;
    bool gestureActive = false;
    /// Channels the current effect was built for; 0 without an effect.
    /// Written only while `processBlock` cannot run.
    int effectChannels = 0;
    std::unique_ptr<std::atomic<float>[]> shownValues;
    /// The other switch of the pair: the enable for "Bypass" and "Bypass" for
    /// the enable; null for any other parameter.
    OvParameter* partnerOf(const juce::AudioProcessorParameter& written) const;
    /// The switch of the pair whose value the host is owed; null when none.
    std::atomic<OvParameter*> partnerOwed{nullptr};

    // A modal loop run by one of the processor's calls may outlive it: the
    // caller holds a weak reference to know.
    JUCE_DECLARE_WEAK_REFERENCEABLE(OvProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OvProcessor)
};
