#pragma once
/// The editor's owner of everything that concerns presets: the two parameter
/// sets A and B with one level of undo each, the preset banks, and the user
/// presets file, kept in step among the instances of the process through the
/// shared preset-change manager. It is the processor's `ParamEditIFace` while
/// it exists, so that the active set always mirrors the processor: every edit
/// comes back through `setParam`, an undo snapshot is taken at the start of
/// each edit, and the banks learn that their preset may be modified.
///
/// Values reach the processor only through the editor's `setParameter`, one
/// at a time in index order; a value that is not a finite number never does.
///
/// Saving, exporting and importing report how they ended. A failure has been
/// logged at Error level, leaves the presets in memory and the files as they
/// were, and carries the message for the user; when the system removed a
/// file while replacing it, the message names the file that now holds its
/// presets instead. A save keeps everything the file holds besides this
/// instance's presets (see `UserPresetsFile`).
///
/// Each parameter set and undo record holds the preset of the first bank
/// that it is of, by identity (see `PresetId`): switching sets or undoing
/// brings back that preset as current, wherever it now stands, or none when it
/// is gone, so that "Save" always writes into the preset that was edited.
///
/// The manager lives while the editor does: made after the editor's bank and
/// before its tool bar, destroyed after the tool bar and before the bank.
/// Message thread only.

#include "presets/OvPresetMgr.h"
#include "presets/PresetFileResult.h"
#include "presets/UserPresetsFile.h"
#include "processor/ParamEditIFace.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OvEditor;
class OvProcessor;
struct ProductPresetTable;

enum PresetSetIndex : int { kPresetSetA = 0, kPresetSetB = 1 };

class OvPluginPresetMgr : public juce::ChangeListener, public ParamEditIFace {
public:
    /// Both sets and both undo records hold factory preset 0; set A is active.
    /// Listens to the processor's preset-change manager and is installed as
    /// its `ParamEditIFace`. The editor then adds its bank and reloads the
    /// user presets. Null when a record cannot be allocated.
    static std::unique_ptr<OvPluginPresetMgr> create(OvEditor* editor);
    ~OvPluginPresetMgr() override;

    // ParamEditIFace: edits of the processor's parameters.
    /// The undo record of the active set becomes a copy of it.
    void beginEdit() override;
    /// Stores a value of the active set and marks the banks that cover it;
    /// unless `silent`, also pushes it to the processor (even when unchanged).
    /// An index outside 0 .. 10 or a value that is not finite is ignored.
    void setParam(int index, float plain, bool silent) override;
    void endEdit() override;
    bool isEditing() override { return editing; }

    /// Another instance of the process saved the user presets file: reload it,
    /// unless the message is this instance's own.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Banks.
    void addBank(OvPresetMgr* bank);
    int getNumBanks() const { return banks.size(); }
    bool hasSeveralBanks() const { return banks.size() > 1; }
    /// Null outside the list.
    OvPresetMgr* getBank(int index) const;
    bool isFirstBank(const OvPresetMgr* bank) const;
    bool isFirstBankModified() const;
    /// The first bank's current preset is a user preset with a name: what
    /// "Save" needs.
    bool canSaveCurrentPreset() const;
    /// Display names of the banks after the first cleared; each bank refreshed.
    void refreshBanks();
    /// Each bank checked for modification (the tool bar's timer).
    void updateBanks();

    // The parameter sets.
    /// Pushes every value of the active set, refreshes the banks and tells the editor.
    void applyActiveSet();
    /// The editor's `setParameter`; nothing without an editor or for a value
    /// that is not finite.
    void pushParam(int index, float plain);
    /// Switch to a set and apply it; nothing when it is already active.
    void selectSetA();
    void selectSetB();
    void toggleSet();
    /// The inactive set becomes a copy of the active one, name included;
    /// nothing is pushed and no undo record changes.
    void copyActiveToOther();
    /// Swaps the active set with its undo record and applies it; a second
    /// Undo swaps back.
    void Undo();
    /// "Pellago Enable" off when bypass is on: a gesture of its own for the host.
    void setBypass(bool on);
    PresetRecord* getActiveSet() const;
    int getActiveSetIndex() const { return activeSet; }
    const char* getActiveSetName() const;
    /// Done by the first bank's `setDisplayName`.
    void setActiveSetName(const char* name);
    /// The first bank's preset that the active set is of; none once it was
    /// found gone.
    PresetId getActiveSetPreset() const;
    /// Done by the first bank when its current preset changes.
    void setActiveSetPreset(PresetId preset);

    // Presets of the first bank.
    void selectPreset(int index);
    void nextPreset();
    void previousPreset();
    /// Adds the active set as a new user preset named as entered, selects it,
    /// and saves and broadcasts the user presets file. On failure the preset
    /// is not added and the selection is as it was.
    PresetFileResult saveAsUserPreset(const juce::String& name);
    /// The first bank's `saveCurrentUserPreset`.
    PresetFileResult saveCurrentUserPreset();

    // Files.
    /// Writes the banks' user presets into the user presets file, keeping
    /// what else it holds, and tells every manager of the process. On failure
    /// nothing is sent.
    PresetFileResult saveAndBroadcast();
    /// Export: all user presets into the file at `path`, replaced in one step.
    /// The user presets file itself, by whatever path, is saved as Save saves
    /// it (`saveAndBroadcast`), so that it keeps what else it holds.
    PresetFileResult writePresetFile(const juce::String& path);
    /// Appends the presets of a presets file to the banks whose plug they
    /// name (legacy plugs converted, unknown ones dropped) and refreshes the
    /// banks. A syntax error keeps the records before it and fails with the
    /// reader's message; a missing file gives nothing and succeeds.
    PresetFileResult loadPresetFile(const juce::String& path);
    /// Import: as `loadPresetFile`, then `saveAndBroadcast`. A file damaged
    /// by a syntax error gives the presets before the damage, with a notice
    /// that names the line and how many presets were imported. A file that
    /// cannot be opened or cannot be a presets file (see `PresetFileReadFrom`),
    /// has none of the product's presets before its damage, or none at all,
    /// adds nothing and fails with a message that says so. A failed save
    /// takes the added presets back.
    PresetFileResult importPresetFile(const juce::String& path);
    /// Every bank's user presets replaced by those of the user presets file.
    /// Each preset that the file still holds stays the same preset, with its
    /// place as current, in a set or in an undo record (see `PresetId`).
    PresetFileResult reloadUserPresets();
    /// The same when the file on disk is no longer what the banks hold: saved
    /// by another program, which no change message reaches. Before the user
    /// sees the presets in the preset menu or the Preset Manager.
    PresetFileResult reloadUserPresetsIfChanged();
    /// Runs `change` on the banks' user presets, then `saveAndBroadcast`; when
    /// the save fails, the user presets, the selection and the active set's
    /// name are put back as they were.
    PresetFileResult changeUserPresets(const std::function<void()>& change);
    const juce::File& getUserPresetsFile() const { return userPresetsFile.getFile(); }

    /// What a read of the user presets file found wrong, the first load's or
    /// any reload's, that the user has not been told of yet; then nothing. A
    /// file that stays damaged the same way is told once, though every save
    /// elsewhere reloads it.
    PresetFileResult takeLoadNotice();

    /// While one lives, another instance's change message reloads nothing:
    /// the reload waits until the last one goes. For the preset menu and the
    /// Preset Manager, whose choices refer to the presets as they were shown,
    /// and whose changes a save must merge with the file as it was read. Safe
    /// to outlive the manager.
    class ReloadHold {
    public:
        explicit ReloadHold(OvPluginPresetMgr& mgr);
        ~ReloadHold();
        ReloadHold(const ReloadHold&) = delete;
        ReloadHold& operator=(const ReloadHold&) = delete;

    private:
        juce::WeakReference<OvPluginPresetMgr> mgr;
    };
    ReloadHold holdReloads() { return ReloadHold(*this); }

    OvEditor* getEditor() const { return editor; }
    OvProcessor* getProcessor() const;
    const ProductPresetTable& getProductTable() const { return *productTable; }

private:
    explicit OvPluginPresetMgr(OvEditor* editor);

    /// A parameter set and the first bank's preset that it is of.
    struct ParamSet {
        PresetRecordHandle record;
        PresetId preset = OvPresetMgr::factoryPresetId(0);
    };
    ParamSet& active();
    ParamSet& undoOfActive();
    /// `target` becomes a copy of `source`, record and preset; kept as it was
    /// when no copy can be made.
    static void copySet(const ParamSet& source, ParamSet& target);
    /// Takes every record of the list into the bank of its plug, converted
    /// first when its plug is a legacy one; noting each for the user presets
    /// file when `fromUserFile`. Records no bank takes are freed. Gives the
    /// number taken.
    int distribute(PresetRecordList* records, bool fromUserFile);
    /// Reads the file into the banks, without refreshing them.
    PresetFileResult readInto(const juce::File& file, bool fromUserFile);
    /// The user presets of every bank that is not linked, bank after bank.
    bool writeBanks(std::FILE* file) const;
    /// The same presets, in the same order.
    std::vector<const PresetRecord*> writtenPresets() const;
    OvPresetMgr* findBank(const char* plug) const;
    /// Some record of the list goes to a bank, converted or as it is.
    bool takesAny(const PresetRecordList& records) const;

    bool wroteFile = false;
    OvEditor* const editor;
    juce::Array<OvPresetMgr*> banks;
    UserPresetsFile userPresetsFile;
    const ProductPresetTable* const productTable;
    int activeSet = kPresetSetA;
    ParamSet setA;
    ParamSet setB;
    ParamSet undoA;
    ParamSet undoB;
    bool editing = false;
    int reloadHolds = 0;
    bool reloadWaiting = false;
    PresetFileResult loadNotice;
    /// What the last notice was of: the part of the file left unread, or why
    /// it could not be read; empty after a whole read.
    std::optional<std::string> toldOf;

    JUCE_DECLARE_WEAK_REFERENCEABLE(OvPluginPresetMgr)
    JUCE_DECLARE_NON_COPYABLE(OvPluginPresetMgr)
};
