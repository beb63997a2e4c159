#pragma once
/// A preset bank: the presets of one plug for one range of the processor's
/// parameters. It holds the factory presets of the product record and the user
/// presets of the user presets file, knows which preset is current, and tells
/// by comparing the preset manager's active parameter set with its presets
/// whether the settings are a stored preset or a modified one, shown as the
/// preset's name followed by "*". The editor owns one bank for the product,
/// over all eleven parameters, and adds it to its preset manager.
///
/// Preset indexes: 0 .. F - 1 the factory presets, F .. F + U - 1 the user
/// presets, T = F + U in all; every index argument is clamped into 0 .. T - 1.
///
/// A preset applies and is compared over the bank's parameter count. A value
/// that a preset does not hold (a short record from a damaged or hand-made
/// file) or that is not a finite number is taken as factory preset 0's value,
/// the parameter's default: loading such a preset is the same whatever the
/// settings were before, and no such value ever reaches a parameter.
///
/// Which preset is current is kept by identity, not by position: the same
/// preset stays current wherever a reload or the Preset Manager puts it (see
/// `PresetId`). When it is gone no other preset takes its place: the bank has
/// no current preset, so that "Save" writes into none, and the name shown is
/// cleared (see `refresh`).
///
/// Message thread only.

#include "presets/PresetFileResult.h"
#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OvPluginPresetMgr;
struct FactoryPreset;
struct ProductPresetTable;

/// One preset of a bank, whatever position it stands at. A user preset keeps
/// its identity across reloads of the user presets file while the file holds
/// the same record: of the same name and plug, and where several share them,
/// the one with the same values first, then the others in their order, so
/// that values changed by another instance do not make it another preset. A
/// preset deleted or renamed elsewhere is gone, and its identity is never
/// given to another. Factory presets are `factoryPresetId(index)`.
using PresetId = std::uint64_t;
inline constexpr PresetId kNoPreset = 0;

class OvPresetMgr {
public:
    /// A bank of `plugName` (kept, not copied: a constant of the product) over
    /// parameters 0 .. paramCount - 1, with the first `paramCount` values of
    /// each factory preset. Null when a preset record cannot be allocated.
    static std::unique_ptr<OvPresetMgr> create(const char* plugName, int version,
                                               const FactoryPreset* factory, int numFactory, int paramCount);
    /// The product's bank: its name, version, factory presets and value count.
    static std::unique_ptr<OvPresetMgr> makeProductBank(const ProductPresetTable& table);
    ~OvPresetMgr();

    static constexpr PresetId factoryPresetId(int index) { return static_cast<PresetId>(index) + 1; }

    /// Done by the manager's `addBank`.
    void setManager(OvPluginPresetMgr* manager);
    OvPluginPresetMgr* getManager() const { return manager; }
    const char* getPlugName() const { return plugName; }
    int getFirstParam() const { return firstParam; }
    int getParamCount() const { return paramCount; }
    /// Makes the bank use `bank`'s user list, and every user-list operation
    /// then reaches that list. Not used in this product. A link that would
    /// close a circle is refused.
    bool linkUserList(OvPresetMgr* bank);
    bool isLinked() const { return linked; }

    // Presets.
    /// The preset at `clampIndex(index)`; null when the bank has none.
    PresetRecord* getPreset(int index) const;
    /// Its values, `getPreset(index)->numparam` of them; null for none.
    const float* getPresetValues(int index) const;
    /// Value i (0 .. paramCount - 1) of a preset, by the rule above.
    float getPresetValue(const PresetRecord& preset, int i) const;
    int clampIndex(int index) const;
    /// The identity of the preset at `clampIndex(index)`; none without presets.
    PresetId getPresetId(int index) const;
    /// Where the preset stands now; -1 when it is gone.
    int findPreset(PresetId id) const;
    int getNumFactoryPresets() const { return static_cast<int>(factoryPresets.size()); }
    int getNumUserPresets() const { return static_cast<int>(getUserList().size()); }
    int getNumPresets() const { return getNumFactoryPresets() + getNumUserPresets(); }
    void getFactoryPresetNames(juce::StringArray& names) const;
    void getUserPresetNames(juce::StringArray& names) const;

    // The current preset.
    /// The current preset's index; while there is none, where it stood (the
    /// start of the search for an equal preset, and of the steps).
    int getCurrentIndex() const { return current; }
    /// For the manager's first bank the active set's, so that each parameter
    /// set and undo record holds its own; else the bank's own. None while the
    /// settings are of no preset.
    PresetId getCurrentPreset() const;
    bool hasCurrentPreset() const { return findPreset(getCurrentPreset()) >= 0; }
    bool isModified() const { return modified; }
    bool isDirty() const { return dirty; }
    /// A user preset is current and the display name is not empty.
    bool isUserPresetCurrent() const;
    /// Loads the current preset into the active set, as one undo step.
    void PutCurPreset();
    void setCurrentPreset(int index);
    /// One on, past the last preset to the first; `PutCurPreset`.
    void nextPreset();
    /// One back, before the first preset to the last; `PutCurPreset`.
    void previousPreset();

    // Modified state.
    /// Marks the bank dirty when it covers parameter `index`.
    void markDirtyIfCovers(int index);
    /// When dirty: the first preset that equals the active set becomes current
    /// and shows its name; with none, the name shown gains one "*".
    void checkModified();
    /// After the user presets or the active set changed: the current preset
    /// is found where it now stands, or is gone as in `setUserPresets`; then
    /// the bank is marked dirty and checked.
    void refresh();
    /// The preset equal to the active set: from the current index on, else from 0.
    bool findMatch(int& out) const;
    /// The first preset from `start` on that equals the active set.
    bool findMatchFrom(int start, int& out) const;
    /// Every covered parameter, normalised, within 0.001 of the active set's.
    /// False without a manager.
    bool matchesActiveSet(const PresetRecord& preset) const;

    // The name shown.
    /// For the manager's first bank it also names the active set.
    void setDisplayName(const char* name);
    void clearDisplayName() { setDisplayName(""); }
    /// For the manager's first bank the active set's name, else the bank's own.
    const char* getDisplayName() const;

    // User presets.
    /// Takes `record` (the bank frees it) at the end of the user list; with
    /// `select` it becomes current, unmodified, and names the display.
    void addUserPreset(PresetRecord* record, bool select);
    void clearUserPresets();
    /// Appends a deep copy of every user preset, in order; the caller owns
    /// them. With `ids`, also each one's identity. False, with nothing
    /// appended, when a copy cannot be allocated.
    bool copyUserPresets(juce::Array<PresetRecord*>& out, std::vector<PresetId>* ids = nullptr) const;
    /// Takes the records in order in place of the user presets (the array is
    /// emptied). Each is the preset of its identity in `ids`, one per record
    /// (the Preset Manager's copies, renamed or not); without them, the user
    /// preset it equals, as after a reload. The current preset is then found
    /// where it now stands, or is gone: then none is current and the name
    /// shown is cleared.
    void setUserPresets(juce::Array<PresetRecord*>& records, const std::vector<PresetId>* ids = nullptr);

    /// A user preset and its identity.
    struct UserPreset {
        PresetRecordHandle record;
        PresetId id = kNoPreset;
    };
    /// Gives the user presets away, for a reload that then carries their
    /// identities over (`keepIdentities`).
    std::vector<UserPreset> takeUserPresets();
    /// Each user preset that is one of `before` (see `PresetId`) takes its
    /// identity; the others are new presets.
    void keepIdentities(const std::vector<UserPreset>& before);
    /// When not linked: every user preset in order, in the presets file
    /// format. False when a write failed.
    bool writeUserPresets(std::FILE* file) const;
    /// The active set's values replace the current user preset's (which then
    /// holds the bank's parameter count of values) and the file is saved and
    /// broadcast. Nothing unless a user preset is current and named. On
    /// failure the preset and the marks are as they were.
    PresetFileResult saveCurrentUserPreset();
    /// Runs the "Preset Manager" window on copies of the user presets; OK puts
    /// the edited list in their place and saves and broadcasts the file (on
    /// failure nothing changes), Cancel or a closed editor changes nothing.
    PresetFileResult runPresetManager();

    /// What the user presets and the selection were, so that a change whose
    /// save failed can be taken back.
    struct Backup {
        std::vector<UserPreset> userPresets;
        int current = 0;
        PresetId currentPreset = kNoPreset;
        std::string displayName;
        bool dirty = false;
        bool modified = false;
    };
    /// False when a copy cannot be allocated.
    bool backUp(Backup& out) const;
    void restore(Backup& backup);

private:
    OvPresetMgr(const char* plugName, int version, const FactoryPreset* factory, int numFactory,
                int paramCount);

    /// The bank whose user list this bank uses: itself unless linked.
    const OvPresetMgr& userListOwner() const;
    std::vector<UserPreset>& getUserList();
    const std::vector<UserPreset>& getUserList() const;
    bool isFirstBank() const;
    /// `current` := the index, and the preset there becomes current.
    void setCurrent(int index);
    void makeCurrent(PresetId id);
    /// The current preset's index where it now stands; when it is gone, none
    /// is current and the name shown is cleared.
    void followCurrentPreset();
    /// Parameter i's normalised position of a plain value.
    float normalised(int i, float plain) const;

    const char* const plugName;
    int firstParam = 0;
    const int paramCount;
    int current = 0;
    PresetId currentPreset = factoryPresetId(0); ///< a bank's own; the first bank's is the active set's
    std::vector<PresetRecordHandle> factoryPresets;
    std::vector<UserPreset> userPresets;
    bool linked = false;
    OvPresetMgr* linkedBank = nullptr;
    OvPluginPresetMgr* manager = nullptr;
    std::string displayName;
    bool dirty = false;
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE(OvPresetMgr)
};
