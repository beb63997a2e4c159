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
/// Message thread only.

#include "presets/PresetFileResult.h"
#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OvPluginPresetMgr;
struct FactoryPreset;
struct ProductPresetTable;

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
    int getNumFactoryPresets() const { return static_cast<int>(factoryPresets.size()); }
    int getNumUserPresets() const { return static_cast<int>(getUserList().size()); }
    int getNumPresets() const { return getNumFactoryPresets() + getNumUserPresets(); }
    void getFactoryPresetNames(juce::StringArray& names) const;
    void getUserPresetNames(juce::StringArray& names) const;

    // The current preset.
    int getCurrentIndex() const { return current; }
    bool isModified() const { return modified; }
    bool isDirty() const { return dirty; }
    /// The current preset is a user preset and the display name is not empty.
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
    /// Clamps the current index, marks the bank dirty and checks it.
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
    /// them. False, with nothing appended, when a copy cannot be allocated.
    bool copyUserPresets(juce::Array<PresetRecord*>& out) const;
    /// Takes the records in order in place of the user presets (the array is
    /// emptied) and lowers the current index to the last preset when past it.
    void setUserPresets(juce::Array<PresetRecord*>& records);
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
        std::vector<PresetRecordHandle> userPresets;
        int current = 0;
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
    std::vector<PresetRecordHandle>& getUserList();
    const std::vector<PresetRecordHandle>& getUserList() const;
    bool isFirstBank() const;
    /// Parameter i's normalised position of a plain value.
    float normalised(int i, float plain) const;

    const char* const plugName;
    int firstParam = 0;
    const int paramCount;
    int current = 0;
    std::vector<PresetRecordHandle> factoryPresets;
    std::vector<PresetRecordHandle> userPresets;
    bool linked = false;
    OvPresetMgr* linkedBank = nullptr;
    OvPluginPresetMgr* manager = nullptr;
    std::string displayName;
    bool dirty = false;
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE(OvPresetMgr)
};
