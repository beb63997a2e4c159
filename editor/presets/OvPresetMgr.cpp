/*
 * Gives one plug's presets a single run of indices, factory presets first and user presets after
 * them, and relates them to the parameter set being edited. Choosing an index sends the preset's
 * values through the manager, then records its name and identity. Edits come back as a dirty mark,
 * and a later check compares the active set with the presets to find which one, if any, it equals.
 * An index may shift when the user list changes; an identity does not, so the index is looked up
 * again from the identity. The first bank shares its name and current identity with the manager's
 * active set, and linked banks share one user list.
 */
#include "presets/OvPresetMgr.h"

#include "ModalGuard.h"
#include "OvEditor.h"
#include "dialogs/PresetMgrWindow.h"
#include "presets/OvPluginPresetMgr.h"
#include "presets/PresetFile.h"
#include "processor/OvParameter.h"
#include "processor/OvProcessor.h"
#include "product/ProductPresetTable.h"
#include "support/OvLog.h"

#include "container/FxUIParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

namespace {

constexpr const char* kTag = "OvPresetMgr";
/// Normalised units, so that logarithmic parameters compare on their own scale.
constexpr double kMatchTolerance = 0.001;
/// The longest name shown, in bytes, the "*" included.
constexpr size_t kDisplayNameMaxBytes = 255;

// UTF-8 bytes after the first of a character have the form 10xxxxxx: 0xA9, the second byte of "é",
// gives 0x80 under the mask, while its lead byte 0xC3 gives 0xC0.
bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The name followed by "*", cut before the character that would pass the limit.
std::string starred(const std::string& name) {
    // One byte is reserved for the star, so at most 254 bytes of the name stay. If byte 254 of a
    // longer name continues a character, the loop steps back to that character's lead byte, which
    // is then dropped with the rest. A name that fits has a length equal to its size and skips the
    // loop.
    size_t length = std::min(name.size(), kDisplayNameMaxBytes - 1);
    while (length > 0 && length < name.size() && isUtf8Continuation(name[length])) {
        --length;
    }
    return name.substr(0, length) + "*";
}

/// The same record, bit for bit, so that a value that is no number equals itself.
bool sameRecord(const PresetRecord& a, const PresetRecord& b) {
    // The count is tested before `memcmp`, so records without values compare equal without their
    // pointers being read, and the byte length never comes from a negative count.
    const bool sameValues =
        a.numparam == b.numparam &&
        (a.numparam <= 0 ||
         std::memcmp(a.values, b.values, sizeof(float) * static_cast<size_t>(a.numparam)) == 0);
    return PresetRecordSameName(&a, &b) && a.version == b.version && sameValues;
}

/// The identities of user presets, given out once in the process.
PresetId newUserPresetId() {
    // A factory preset's identity is its index plus 1, far below 2^32, so the two kinds cannot be
    // confused. The first user preset gets 4294967297. The counter has no lock and relies on the
    // message thread being the only caller.
    static PresetId last = PresetId{1} << 32; // above every factory preset's
    return ++last;
}

} // namespace

// The constructor cannot report a failed allocation, so a bank with fewer factory presets than
// asked for is the sign of one, and the half-made bank is dropped. A negative count is taken as
// none.
std::unique_ptr<OvPresetMgr> OvPresetMgr::create(const char* plugName, int version,
                                                 const FactoryPreset* factory, int numFactory,
                                                 int paramCount) {
    std::unique_ptr<OvPresetMgr> bank(new OvPresetMgr(plugName, version, factory, numFactory, paramCount));
    const bool complete = bank->getNumFactoryPresets() == std::max(numFactory, 0);
    return complete ? std::move(bank) : nullptr;
}

// The bank takes its version from the first entry of `products`, so the table needs at least one.
std::unique_ptr<OvPresetMgr> OvPresetMgr::makeProductBank(const ProductPresetTable& table) {
    return create(table.productName, table.products[0].version, table.presets, table.numPresets,
                  table.numValues);
}

// Stops at the first record that cannot be made instead of skipping it: a gap would shift the
// later presets, whose identities follow from their indices. `create` then sees the short list.
OvPresetMgr::OvPresetMgr(const char* plug, int version, const FactoryPreset* factory, int numFactory,
                         int count)
    : plugName(plug), paramCount(std::max(count, 0)) {
    for (int i = 0; i < numFactory; ++i) {
        PresetRecordHandle record(PresetRecordCreate(factory[i].name, plugName, version, paramCount));
        if (!record) {
            return;
        }
        PresetRecordSetValues(factory[i].values, record.get());
        factoryPresets.push_back(std::move(record));
    }
}

OvPresetMgr::~OvPresetMgr() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "~OvPresetMgr");
    }
}

// Without a manager the bank is not a first bank: its name and current preset live in its own
// fields, no preset matches, and choosing one pushes no values.
void OvPresetMgr::setManager(OvPluginPresetMgr* m) {
    manager = m;
}

// Walks the chain that starts at `bank` and refuses the link if it leads back here, since
// `userListOwner` would then never end. With A linked to B, linking B to A gives false and changes
// nothing. Null removes the link; the bank's own presets were kept meanwhile and show again.
bool OvPresetMgr::linkUserList(OvPresetMgr* bank) {
    for (const OvPresetMgr* b = bank; b; b = b->linked ? b->linkedBank : nullptr) {
        if (b == this) {
            return false;
        }
    }
    linked = bank != nullptr;
    linkedBank = bank;
    return true;
}

const OvPresetMgr& OvPresetMgr::userListOwner() const {
    const OvPresetMgr* bank = this;
    while (bank->linked && bank->linkedBank) {
        bank = bank->linkedBank;
    }
    return *bank;
}

// A change made through a linked bank lands in the list of the bank at the end of the chain. The
// cast only takes off the const added by the shared walk; this overload is called on a bank that
// is not const.
std::vector<OvPresetMgr::UserPreset>& OvPresetMgr::getUserList() {
    return const_cast<OvPresetMgr&>(userListOwner()).userPresets;
}

const std::vector<OvPresetMgr::UserPreset>& OvPresetMgr::getUserList() const {
    return userListOwner().userPresets;
}

bool OvPresetMgr::isFirstBank() const {
    return manager && manager->isFirstBank(this);
}

// ---------------------------------------------------------------------------
// Presets

int OvPresetMgr::clampIndex(int index) const {
    // For an empty bank the upper bound would be -1, below the lower one, which `std::clamp` does
    // not allow; it is raised to 0. Callers must therefore still test for an empty bank.
    return std::clamp(index, 0, std::max(getNumPresets() - 1, 0));
}

// An index out of range gives the nearest preset, not null; null means that the bank is empty.
// With 3 factory and 2 user presets, index 4 is the second user preset, and so is index 9.
PresetRecord* OvPresetMgr::getPreset(int index) const {
    if (getNumPresets() == 0) {
        return nullptr;
    }
    const int i = clampIndex(index);
    const int numFactory = getNumFactoryPresets();
    return i < numFactory ? factoryPresets[static_cast<size_t>(i)].get()
                          : getUserList()[static_cast<size_t>(i - numFactory)].record.get();
}

PresetId OvPresetMgr::getPresetId(int index) const {
    if (getNumPresets() == 0) {
        return kNoPreset;
    }
    const int i = clampIndex(index);
    const int numFactory = getNumFactoryPresets();
    return i < numFactory ? factoryPresetId(i) : getUserList()[static_cast<size_t>(i - numFactory)].id;
}

// Identities 1 to the factory count turn straight into indices 0 and up; others are searched for
// in the user list. Unlike `getPreset` this never falls back to a neighbour: -1 tells the caller
// that the preset is gone.
int OvPresetMgr::findPreset(PresetId id) const {
    const int numFactory = getNumFactoryPresets();
    if (id != kNoPreset && id <= static_cast<PresetId>(numFactory)) {
        return static_cast<int>(id) - 1;
    }
    const std::vector<UserPreset>& users = getUserList();
    for (size_t u = 0; id != kNoPreset && u < users.size(); ++u) {
        if (users[u].id == id) {
            return numFactory + static_cast<int>(u);
        }
    }
    return -1;
}

const float* OvPresetMgr::getPresetValues(int index) const {
    const PresetRecord* preset = getPreset(index);
    return preset ? preset->values : nullptr;
}

// A value that is missing or not finite is taken from the first factory preset, and failing that
// is 0. A preset of 8 values asked for value 9 thus gives the factory one. The address test ends
// the recursion when the first factory preset itself lacks the value.
float OvPresetMgr::getPresetValue(const PresetRecord& preset, int i) const {
    const bool held = i >= 0 && i < preset.numparam && preset.values && std::isfinite(preset.values[i]);
    if (held) {
        return preset.values[i];
    }
    const bool hasDefault = !factoryPresets.empty() && &preset != factoryPresets.front().get();
    return hasDefault ? getPresetValue(*factoryPresets.front(), i) : 0.0f;
}

void OvPresetMgr::getFactoryPresetNames(juce::StringArray& names) const {
    for (const PresetRecordHandle& preset : factoryPresets) {
        names.add(juce::String::fromUTF8(PresetRecordGetName(preset.get())));
    }
}

void OvPresetMgr::getUserPresetNames(juce::StringArray& names) const {
    for (const UserPreset& preset : getUserList()) {
        names.add(juce::String::fromUTF8(PresetRecordGetName(preset.record.get())));
    }
}

// ---------------------------------------------------------------------------
// The current preset

PresetId OvPresetMgr::getCurrentPreset() const {
    // The first bank reads the identity from the active set, so a switch of sets or an Undo
    // changes its current preset without a call to the bank.
    return isFirstBank() ? manager->getActiveSetPreset() : currentPreset;
}

void OvPresetMgr::makeCurrent(PresetId id) {
    currentPreset = id;
    if (isFirstBank()) {
        manager->setActiveSetPreset(id);
    }
}

// Moves the index and the identity together and pushes no values: for callers whose active set
// already holds the preset's settings.
void OvPresetMgr::setCurrent(int index) {
    current = clampIndex(index);
    makeCurrent(getPresetId(current));
}

// A preset that is gone gives -1, which is below any factory count, so it counts as no user
// preset.
bool OvPresetMgr::isUserPresetCurrent() const {
    return findPreset(getCurrentPreset()) >= getNumFactoryPresets() && !displayName.empty();
}

// Sends the preset at `current` to the processor as one edit, so that a single Undo takes back the
// whole change. In an empty bank it returns before `beginEdit` and leaves the undo record alone.
void OvPresetMgr::PutCurPreset() {
    const PresetRecord* const preset = getPreset(current);
    if (!preset) {
        return;
    }
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "PutCurPreset %d (%s)", current, PresetRecordGetName(preset));
    }
    if (manager) {
        manager->beginEdit();
        // Runs over the bank's count, not the preset's, so that a short preset leaves no parameter
        // at its former value.
        for (int i = 0; i < paramCount; ++i) {
            manager->setParam(firstParam + i, getPresetValue(*preset, i), false);
        }
        manager->endEdit();
    }
    setDisplayName(PresetRecordGetName(preset));
    makeCurrent(getPresetId(current)); // after the undo snapshot, which keeps the preset before
    // Cleared after the loop because each `setParam` marks the banks that cover its parameter,
    // this one included.
    dirty = false;
    modified = false;
    if (manager) {
        const bool first = isFirstBank();
        if (first && manager->hasSeveralBanks()) {
            manager->refreshBanks();
        }
        if (OvEditor* editor = manager->getEditor()) {
            editor->presetChanged(first);
        }
    }
}

void OvPresetMgr::setCurrentPreset(int index) {
    current = clampIndex(index);
    PutCurPreset();
}

// Wraps at the end: of 5 presets, index 4 is followed by 0. In an empty bank the index becomes 0
// and `PutCurPreset` does nothing.
void OvPresetMgr::nextPreset() {
    current = current + 1 > getNumPresets() - 1 ? 0 : current + 1;
    PutCurPreset();
}

void OvPresetMgr::previousPreset() {
    current = current - 1 < 0 ? std::max(getNumPresets() - 1, 0) : current - 1;
    PutCurPreset();
}

// ---------------------------------------------------------------------------
// Modified state

void OvPresetMgr::markDirtyIfCovers(int index) {
    // The end is exclusive: a bank of 4 parameters from 3 covers 3 to 6. Only a mark is set here,
    // so that a run of edits costs one comparison in `checkModified`, not one for each value.
    if (index >= firstParam && index < firstParam + paramCount) {
        dirty = true;
    }
}

void OvPresetMgr::checkModified() {
    if (!dirty) {
        return;
    }
    int match = 0;
    // The match need not be the preset that was current: settings that reach the values of another
    // preset make that one current, for the first bank in the active set too. Turning a control
    // back to where it was clears the modified state the same way.
    if (findMatch(match)) {
        modified = false;
        setDisplayName(PresetRecordGetName(getPreset(match)));
        setCurrent(match);
    } else {
        // The current preset's own name, which the Preset Manager may have
        // changed; with none, the name shown stays as it is (see `refresh`).
        const int held = findPreset(getCurrentPreset());
        const std::string base = held >= 0       ? PresetRecordGetName(getPreset(held))
                                 : isFirstBank() ? manager->getActiveSetName()
                                                 : displayName;
        modified = true;
        // Keeps the star single when the base is the name already shown. With a preset held, the
        // base is its own name, so "Lead" gives "Lead*" again at each check.
        const bool marked = !base.empty() && base.back() == '*';
        if (!base.empty() && !marked) {
            setDisplayName(starred(base).c_str());
        }
    }
    dirty = false;
}

// The index is brought up to date first because the search for a match starts from it; the mark is
// then set by hand, as `checkModified` does nothing without it.
void OvPresetMgr::refresh() {
    followCurrentPreset();
    dirty = true;
    checkModified();
}

// Finds the current preset again after the list has changed: if one before it was deleted, index 7
// becomes 6. When it is gone, the index is only clamped, which gives Next and Previous a place to
// go on from.
void OvPresetMgr::followCurrentPreset() {
    const PresetId held = getCurrentPreset();
    const int now = findPreset(held);
    if (now >= 0) {
        current = now;
    } else {
        current = clampIndex(current);
        if (held != kNoPreset) {
            // Gone: deleted or renamed elsewhere, or deleted in the Preset
            // Manager. No other preset is current, so nothing is saved into
            // one; the edited values stay for Save As. The old name goes too:
            // kept, it could name a preset that is not this one (another of
            // that name, now or after a later reload), and the user would
            // take the settings for that preset. Until the settings equal a
            // preset again, they are shown as of none: without a name.
            makeCurrent(kNoPreset);
            clearDisplayName();
        }
    }
}

// Starts at the current index so that, of several presets with equal values, the current one is
// kept; the second search covers those before it. `out` is left alone when nothing matches.
bool OvPresetMgr::findMatch(int& out) const {
    return findMatchFrom(current, out) || findMatchFrom(0, out);
}

// `start` counts through both lists. With 3 factory presets, 5 skips the first loop and begins at
// user preset 2, while 1 tries factory presets 1 and 2 and then every user preset.
bool OvPresetMgr::findMatchFrom(int start, int& out) const {
    const int numFactory = getNumFactoryPresets();
    const auto found = [&](int index) {
        const bool match = matchesActiveSet(*getPreset(index));
        if (match) {
            out = index;
        }
        return match;
    };
    for (int i = std::max(start, 0); i < numFactory; ++i) {
        if (found(i)) {
            return true;
        }
    }
    for (int u = std::max(start - numFactory, 0); u < getNumUserPresets(); ++u) {
        if (found(numFactory + u)) {
            return true;
        }
    }
    return false;
}

// `i` is the processor's parameter index, with `firstParam` already added. The manager must exist,
// which `matchesActiveSet` checks beforehand.
float OvPresetMgr::normalised(int i, float plain) const {
    const OvParameter* param = manager->getProcessor() ? manager->getProcessor()->getParam(i) : nullptr;
    const FxUIParam* record = param ? param->getUIParam() : nullptr;
    // Without its record a value compares as it stands.
    return record ? FxUIParamToNormalized(record, plain) : plain;
}

// Value `i` of the preset stands against value `firstParam + i` of the set: for a bank from 3,
// value 2 meets parameter 5. A normalised difference of 0.0005 passes and one of 0.002 rejects the
// preset. Parameters beyond the end of the set count as 0.
bool OvPresetMgr::matchesActiveSet(const PresetRecord& preset) const {
    if (!manager) {
        return false;
    }
    const PresetRecord* const set = manager->getActiveSet();
    for (int i = 0; i < paramCount; ++i) {
        const int index = firstParam + i;
        const float activeValue = index < set->numparam ? set->values[index] : 0.0f;
        const float a = normalised(index, getPresetValue(preset, i));
        const float b = normalised(index, activeValue);
        const float difference = std::fabs(b - a);
        if (static_cast<double>(difference) > kMatchTolerance) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The name shown

void OvPresetMgr::setDisplayName(const char* name) {
    // Null gives an empty name. The bank keeps its own copy even as first bank, where
    // `getDisplayName` reads the active set's instead.
    displayName = name ? name : "";
    if (isFirstBank()) {
        manager->setActiveSetName(displayName.c_str());
    }
}

const char* OvPresetMgr::getDisplayName() const {
    return isFirstBank() ? manager->getActiveSetName() : displayName.c_str();
}

// ---------------------------------------------------------------------------
// User presets

void OvPresetMgr::addUserPreset(PresetRecord* record, bool select) {
    getUserList().push_back({PresetRecordHandle(record), newUserPresetId()});
    if (select) {
        setCurrent(getNumPresets() - 1);
        setDisplayName(PresetRecordGetName(record));
        modified = false;
    }
}

// Frees the records but leaves the current index and identity as they were; `refresh` or
// `followCurrentPreset` has to follow once the list is filled again.
void OvPresetMgr::clearUserPresets() {
    getUserList().clear();
}

// All or nothing: when one copy fails, those made so far are freed and neither `out` nor `ids` has
// changed. On success the caller owns the copies, and the identities are added in the same order.
bool OvPresetMgr::copyUserPresets(juce::Array<PresetRecord*>& out, std::vector<PresetId>* ids) const {
    juce::Array<PresetRecord*> copies;
    for (const UserPreset& preset : getUserList()) {
        PresetRecord* copy = nullptr;
        if (!PresetRecordCopyInto(preset.record.get(), &copy)) {
            for (PresetRecord* made : copies) {
                PresetRecordFree(made);
            }
            return false;
        }
        copies.add(copy);
    }
    out.addArray(copies);
    if (ids) {
        for (const UserPreset& preset : getUserList()) {
            ids->push_back(preset.id);
        }
    }
    return true;
}

// Takes ownership of the records and empties the array, so that the caller cannot free them again.
// Without `ids` the presets first get new identities, which `keepIdentities` then replaces where
// it recognises an old preset; `before` keeps the old records alive for that comparison.
void OvPresetMgr::setUserPresets(juce::Array<PresetRecord*>& records, const std::vector<PresetId>* ids) {
    const std::vector<UserPreset> before = takeUserPresets();
    for (int i = 0; i < records.size(); ++i) {
        const bool given = ids && static_cast<size_t>(i) < ids->size();
        getUserList().push_back(
            {PresetRecordHandle(records[i]), given ? (*ids)[static_cast<size_t>(i)] : newUserPresetId()});
    }
    records.clear();
    if (!ids) {
        keepIdentities(before);
    }
    followCurrentPreset();
}

std::vector<OvPresetMgr::UserPreset> OvPresetMgr::takeUserPresets() {
    return std::exchange(getUserList(), {});
}

void OvPresetMgr::keepIdentities(const std::vector<UserPreset>& before) {
    // Of each name and plug, the presets before, in their order.
    const auto key = [](const PresetRecord& r) {
        // The zero byte keeps name and plug apart: without it "ab" with "c" and "a" with "bc"
        // would give one key.
        return std::string(PresetRecordGetName(&r)) + '\0' + (r.plug ? r.plug : "");
    };
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (size_t b = 0; b < before.size(); ++b) {
        byName[key(*before[b].record)].push_back(b);
    }
    std::vector<UserPreset>& after = getUserList();
    std::vector<bool> kept(before.size(), false);
    std::vector<bool> matched(after.size(), false);
    // The same record first, so that of several of one name each finds its
    // own; then one of its name and plug, changed elsewhere since.
    const auto pass = [&](bool sameValues) {
        for (size_t a = 0; a < after.size(); ++a) {
            const auto named = byName.find(key(*after[a].record));
            // `kept` stops two presets from getting one identity, and `matched` ends the search at
            // the first fit. Say two presets named "Lead" come back in reverse order, one of them
            // changed: the first pass pairs the unchanged one by its values, and the second gives
            // the changed one the identity left over. A preset without a partner keeps its new
            // identity.
            for (size_t i = 0; !matched[a] && named != byName.end() && i < named->second.size(); ++i) {
                const size_t b = named->second[i];
                if (!kept[b] && (!sameValues || sameRecord(*after[a].record, *before[b].record))) {
                    after[a].id = before[b].id;
                    kept[b] = true;
                    matched[a] = true;
                }
            }
        }
    };
    pass(true);
    pass(false);
}

// A linked bank writes nothing and reports success, as the owner writes the shared list; otherwise
// those presets would be in the file twice. Writing stops at the first preset that fails.
bool OvPresetMgr::writeUserPresets(std::FILE* file) const {
    if (linked) {
        return true;
    }
    return std::all_of(userPresets.begin(), userPresets.end(), [file](const UserPreset& preset) {
        return PresetFileWrite(file, preset.record.get());
    });
}

PresetFileResult OvPresetMgr::saveCurrentUserPreset() {
    // The preset that is current by identity: never the one that now stands
    // where it stood.
    const int position = findPreset(getCurrentPreset()) - getNumFactoryPresets();
    // Having no user preset to save into counts as success and touches no file.
    if (!manager || !isUserPresetCurrent() || position < 0 || position >= getNumUserPresets()) {
        return PresetFileResult::success();
    }
    // A reference into the list, used again inside the change below: the list must not grow or
    // shrink before that runs.
    PresetRecordHandle& slot = getUserList()[static_cast<size_t>(position)].record;
    // A short preset grows to the bank's count, so that it holds every value saved.
    PresetRecordHandle updated(
        PresetRecordCreate(slot->name, slot->plug, slot->version, std::max(slot->numparam, paramCount)));
    if (!updated) {
        return PresetFileResult::failure("The preset could not be saved: the memory is full.");
    }
    // The old values go in first, so that those outside the bank's range survive: a preset of 12
    // values in a bank of 11 keeps its last one. The active set then overwrites the values it
    // covers.
    PresetRecordCopyValues(slot.get(), updated.get());
    const PresetRecord* const set = manager->getActiveSet();
    for (int i = 0; i < paramCount && firstParam + i < set->numparam; ++i) {
        updated->values[i] = set->values[firstParam + i];
    }
    // The record, name and flags change inside the callback, after the manager can back them up,
    // so that a failed save can undo them together. Setting the name again removes the star.
    return manager->changeUserPresets([&] {
        slot = std::move(updated);
        modified = false;
        setDisplayName(PresetRecordGetName(slot.get()));
        dirty = false;
    });
}

PresetFileResult OvPresetMgr::runPresetManager() {
    OvEditor* const editor = manager ? manager->getEditor() : nullptr;
    if (!editor) {
        return PresetFileResult::success();
    }
    // Done before the copies are taken, so that the window starts from the presets now on disk.
    manager->reloadUserPresetsIfChanged();
    // The window's list is of the presets as they are now; another
    // instance's save waits until it closes, so that OK changes those and
    // the save keeps what the other one changed meanwhile.
    const OvPluginPresetMgr::ReloadHold hold = manager->holdReloads();
    juce::Array<PresetRecord*> copies;
    std::vector<PresetId> ids;
    if (!copyUserPresets(copies, &ids)) {
        return PresetFileResult::failure("The Preset Manager could not be opened: the memory is full.");
    }
    // Each copy stays the preset it was copied from, moved or renamed.
    std::map<const PresetRecord*, PresetId> idOf;
    for (int i = 0; i < copies.size(); ++i) {
        idOf[copies[i]] = ids[static_cast<size_t>(i)];
    }
    ModalGuard& guard = editor->getModalGuard();
    PresetMgrWindow window(guard);
    window.setPresets(copies);
    // Messages are handled while the window is open, so the editor may be closed before this
    // returns. Until `ownerGone` has been ruled out, the code below must use locals and no member.
    const ModalGuard::Outcome outcome = guard.runModalLoop(window);
    // Whatever the outcome, these are the copies that are left.
    juce::Array<PresetRecord*> edited = window.getPresets();
    const auto discardLeft = [&edited] {
        for (PresetRecord* record : edited) {
            PresetRecordFree(record);
        }
        edited.clear();
    };
    if (outcome.ownerGone || outcome.result == kModalCancel) {
        // With the owner gone, this bank is gone too.
        discardLeft();
        return PresetFileResult::success();
    }
    // Built in the order the window left: if B was deleted from A, B, C and C moved to the front,
    // this holds the identities of C and A.
    std::vector<PresetId> editedIds;
    for (const PresetRecord* record : edited) {
        editedIds.push_back(idOf[record]);
    }
    // `setUserPresets` empties `edited` as it takes the records, so the cleanup afterwards frees
    // just what was not taken over. `refresh` belongs in the change because it can alter the
    // selection and the name, which a failed save must put back.
    PresetFileResult result = manager->changeUserPresets([&] {
        setUserPresets(edited, &editedIds);
        refresh();
    });
    discardLeft(); // nothing unless the change could not be made
    return result;
}

// Clones the records, so that later changes to the list cannot reach the backup. False means that
// `out` is incomplete and must not be given to `restore`.
bool OvPresetMgr::backUp(Backup& out) const {
    out.userPresets.clear();
    for (const UserPreset& preset : getUserList()) {
        PresetRecordHandle copy(PresetRecordClone(preset.record.get()));
        if (!copy) {
            return false;
        }
        out.userPresets.push_back({std::move(copy), preset.id});
    }
    out.current = current;
    out.currentPreset = getCurrentPreset();
    out.displayName = displayName;
    out.dirty = dirty;
    out.modified = modified;
    return true;
}

// Uses up the backup, whose records move into the list. The identities return with them, so sets
// and undo records that refer to these presets find them again. The name goes to the bank's own
// field and not through `setDisplayName`, so the active set's name is not written here.
void OvPresetMgr::restore(Backup& backup) {
    getUserList() = std::move(backup.userPresets);
    current = backup.current;
    makeCurrent(backup.currentPreset);
    displayName = backup.displayName;
    dirty = backup.dirty;
    modified = backup.modified;
}
