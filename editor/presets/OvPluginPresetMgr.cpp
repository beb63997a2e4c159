/*
 * Keeps two parameter sets, each with its undo set, and moves presets between the banks and the
 * user presets file. Edits go into the active set and on to the editor; a switch of sets or an
 * undo pushes the whole set again. Adding presets by a save or an import runs through
 * changeUserPresets, which backs up the banks, saves, and restores them if the save fails. A
 * successful save is broadcast to the change listeners, this object among them: wroteFile makes it
 * skip its own message, while other messages reload the file, at once or when the last ReloadHold
 * ends.
 */
#include "presets/OvPluginPresetMgr.h"

#include "OvEditor.h"
#include "config/OvPresetChangeMgr.h"
#include "config/PluginIdentity.h"
#include "presets/PresetFileStorage.h"
#include "processor/OvProcessor.h"
#include "product/ProductPresetTable.h"
#include "support/OvLog.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTag = "OvPresetMgr";

/// A new record of the product's shape holding factory preset 0.
PresetRecordHandle makeSet(const ProductPresetTable& table) {
    const FactoryPreset& preset = table.presets[0];
    PresetRecordHandle record(
        PresetRecordCreate(preset.name, table.productName, table.products[0].version, table.numValues));
    // A record that could not be created is returned as an empty handle; create looks for that
    // once all four sets are built.
    if (record) {
        PresetRecordSetValues(preset.values, record.get());
    }
    return record;
}

juce::String quoted(const juce::File& file) {
    return "\"" + file.getFullPathName() + "\"";
}

/// Logs what went wrong with a file at Error level.
void logError(const char* logWhat, const juce::File& file, const juce::String& reason) {
    if (OvLogGetLevel() >= kOvLogError) {
        OvLogError(kTag, "%s %s:\n%s", logWhat, file.getFullPathName().toRawUTF8(), reason.toRawUTF8());
    }
}

/// Logs the failure of an operation on a file and gives the user's message.
PresetFileResult failed(const char* logWhat, const juce::File& file, const juce::String& reason,
                        const juce::String& message) {
    logError(logWhat, file, reason);
    return PresetFileResult::failure(message);
}

/// What the user must know of a copy that a save kept beside the file: it
/// may be the only copy of the presets.
juce::String inKeptCopy(const juce::File& keptCopy, const juce::File& file) {
    return " " + PresetFileLeftCopyAdvice(keptCopy, file);
}

} // namespace

// Gives null when one of the four records could not be made, so the other methods use the records
// without testing them. An incomplete manager is destroyed on return, and its destructor takes
// back the registrations made by the constructor.
std::unique_ptr<OvPluginPresetMgr> OvPluginPresetMgr::create(OvEditor* editor) {
    std::unique_ptr<OvPluginPresetMgr> mgr(new OvPluginPresetMgr(editor));
    const bool complete = mgr->setA.record && mgr->setB.record && mgr->undoA.record && mgr->undoB.record;
    return complete ? std::move(mgr) : nullptr;
}

// Members are built in the order of their declaration, whatever the order here: the sets need
// productTable, and the undo sets are cloned from the finished sets. An Undo before the first edit
// therefore swaps equal values.
OvPluginPresetMgr::OvPluginPresetMgr(OvEditor* e)
    : editor(e), userPresetsFile(::getUserPresetsFile(kProductPresetTable.productName)),
      productTable(&kProductPresetTable), setA{makeSet(*productTable)}, setB{makeSet(*productTable)},
      undoA{PresetRecordHandle(PresetRecordClone(setA.record.get()))},
      undoB{PresetRecordHandle(PresetRecordClone(setB.record.get()))} {
    if (OvProcessor* processor = getProcessor()) {
        if (OvPresetChangeMgr* changes = processor->getPresetChangeMgr()) {
            changes->addChangeListener(this);
        }
        processor->setParamEditIFace(this);
    }
}

// Takes this object out of the places that were given a pointer to it: the change manager's
// listeners, the processor and the banks. A pointer left in one of them would dangle.
OvPluginPresetMgr::~OvPluginPresetMgr() {
    if (OvProcessor* processor = getProcessor()) {
        if (OvPresetChangeMgr* changes = processor->getPresetChangeMgr()) {
            changes->removeChangeListener(this);
        }
        processor->setParamEditIFace(nullptr);
    }
    for (OvPresetMgr* bank : banks) {
        bank->setManager(nullptr);
    }
}

OvProcessor* OvPluginPresetMgr::getProcessor() const {
    return editor ? editor->getOvProcessor() : nullptr;
}

// ---------------------------------------------------------------------------
// Edits

OvPluginPresetMgr::ParamSet& OvPluginPresetMgr::active() {
    return activeSet == kPresetSetA ? setA : setB;
}

OvPluginPresetMgr::ParamSet& OvPluginPresetMgr::undoOfActive() {
    return activeSet == kPresetSetA ? undoA : undoB;
}

// The copy works on the address of the target's pointer and can put another record there. The
// handle therefore gives up its record for the call and afterwards takes whatever the slot holds,
// also when the copy failed. The preset id follows only a copy that succeeded.
void OvPluginPresetMgr::copySet(const ParamSet& source, ParamSet& target) {
    PresetRecord* slot = target.record.release();
    if (PresetRecordCopyInto(source.record.get(), &slot)) {
        target.preset = source.preset;
    }
    target.record.reset(slot);
}

// Takes the snapshot that Undo goes back to, so it must come before the first setParam of an edit.
// Each new edit overwrites the snapshot before it, which leaves one undo step per set.
void OvPluginPresetMgr::beginEdit() {
    editing = true;
    copySet(active(), undoOfActive());
}

// Stores the value in the active set, lets the banks mark themselves dirty and passes the value on
// unless `silent`. An index outside the set or a value that is not finite is dropped whole, with
// no push either.
void OvPluginPresetMgr::setParam(int index, float plain, bool silent) {
    PresetRecord* const set = active().record.get();
    const bool covered = index >= 0 && index < set->numparam;
    if (!covered || !std::isfinite(plain)) {
        return;
    }
    float& stored = set->values[index];
    // A stored NaN compares unequal and is replaced; an equal value marks no bank dirty but is
    // still pushed below.
    const bool changed = !(stored == plain);
    if (changed) {
        stored = plain;
        for (OvPresetMgr* bank : banks) {
            bank->markDirtyIfCovers(index);
        }
    }
    if (!silent) {
        pushParam(index, plain);
    }
}

void OvPluginPresetMgr::endEdit() {
    editing = false;
}

void OvPluginPresetMgr::changeListenerCallback(juce::ChangeBroadcaster*) {
    if (OvLogGetLevel() >= kOvLogDebug) {
        OvLogDebug(kTag, "changeListenerCallback");
    }
    // The flag is read and cleared in one step, so it skips a single callback, the one for this
    // object's own save, whose presets the banks already hold.
    if (std::exchange(wroteFile, false)) {
        return;
    }
    if (reloadHolds > 0) {
        // However many messages arrive during a hold, they leave one mark and so cause one reload
        // at its end.
        reloadWaiting = true;
        return;
    }
    reloadUserPresets();
}

OvPluginPresetMgr::ReloadHold::ReloadHold(OvPluginPresetMgr& m) : mgr(&m) {
    ++m.reloadHolds;
}

OvPluginPresetMgr::ReloadHold::~ReloadHold() {
    OvPluginPresetMgr* const m = mgr.get();
    if (m == nullptr) {
        return; // the editor went with its manager
    }
    // The count is tested first, so reloadWaiting is cleared only by the last hold: with two open,
    // the first to end lowers the count to 1 and leaves the mark for the second.
    if (--m->reloadHolds == 0 && std::exchange(m->reloadWaiting, false)) {
        m->reloadUserPresets();
    }
}

// ---------------------------------------------------------------------------
// Banks

void OvPluginPresetMgr::addBank(OvPresetMgr* bank) {
    banks.add(bank);
    bank->setManager(this);
}

OvPresetMgr* OvPluginPresetMgr::getBank(int index) const {
    // JUCE's arrays give null for an index out of range, so getBank(0) works without a bank and
    // its callers test for null.
    return banks[index];
}

bool OvPluginPresetMgr::isFirstBank(const OvPresetMgr* bank) const {
    return !banks.isEmpty() && banks.getFirst() == bank;
}

bool OvPluginPresetMgr::isFirstBankModified() const {
    return !banks.isEmpty() && banks.getFirst()->isModified();
}

bool OvPluginPresetMgr::canSaveCurrentPreset() const {
    return !banks.isEmpty() && banks.getFirst()->isUserPresetCurrent();
}

void OvPluginPresetMgr::refreshBanks() {
    // Starts at 1: the first bank keeps its display name, and the others lose theirs before any
    // bank is refreshed.
    for (int i = 1; i < banks.size(); ++i) {
        banks[i]->clearDisplayName();
    }
    for (OvPresetMgr* bank : banks) {
        bank->refresh();
    }
}

void OvPluginPresetMgr::updateBanks() {
    for (OvPresetMgr* bank : banks) {
        bank->checkModified();
    }
}

// Tells without moving a record whether a bank would take at least one, so that an import can
// refuse a file before it makes backups or saves. A record that has a converter is looked up under
// this product's name, without converting it; distribute goes by the name in the converted record.
bool OvPluginPresetMgr::takesAny(const PresetRecordList& records) const {
    for (const PresetRecord* record = records.head; record; record = record->next) {
        const bool legacy = ProductFindConverter(productTable, record->plug) != nullptr;
        if (findBank(legacy ? productTable->productName : record->plug)) {
            return true;
        }
    }
    return false;
}

OvPresetMgr* OvPluginPresetMgr::findBank(const char* plug) const {
    for (OvPresetMgr* bank : banks) {
        // A record without a plug name matches no bank.
        if (plug && std::strcmp(bank->getPlugName(), plug) == 0) {
            return bank;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The parameter sets

void OvPluginPresetMgr::applyActiveSet() {
    // Needed whenever the active set was exchanged as a whole: the editor's parameters still have
    // the old values until each one is pushed. The banks and the editor are told only after that,
    // when the new values are in place.
    const PresetRecord* const set = active().record.get();
    for (int i = 0; i < set->numparam; ++i) {
        pushParam(i, set->values[i]);
    }
    refreshBanks();
    if (editor) {
        editor->presetChanged(true);
    }
}

void OvPluginPresetMgr::pushParam(int index, float plain) {
    // The sets can hold values that never passed the check in setParam, such as those from a
    // factory preset, so values that are not finite are stopped here too.
    if (editor && std::isfinite(plain)) {
        editor->setParameter(index, plain);
    }
}

void OvPluginPresetMgr::selectSetA() {
    // Toggling would switch away from a set that is already active, so that case does nothing.
    if (activeSet != kPresetSetA) {
        toggleSet();
    }
}

void OvPluginPresetMgr::selectSetB() {
    if (activeSet != kPresetSetB) {
        toggleSet();
    }
}

void OvPluginPresetMgr::toggleSet() {
    activeSet = activeSet == kPresetSetA ? kPresetSetB : kPresetSetA;
    applyActiveSet();
}

void OvPluginPresetMgr::copyActiveToOther() {
    // The undo set of the target stays as it was: an Undo there goes back to the snapshot it
    // already had, not to the values replaced here.
    copySet(active(), activeSet == kPresetSetA ? setB : setA);
}

void OvPluginPresetMgr::Undo() {
    if (OvLogGetLevel() >= kOvLogInfo) {
        OvLogInfo(kTag, "Undo");
    }
    // A swap and not a copy, so a second Undo brings back what the first one took away. Values and
    // preset id move together.
    std::swap(active(), undoOfActive());
    applyActiveSet();
}

void OvPluginPresetMgr::setBypass(bool on) {
    const int index = productTable->bypassParamIndex;
    // The user's touch is one edit of the enable for the host to record, with
    // nothing else inside it; the host is shown "Bypass" anew after it.
    juce::AudioProcessorParameter* const enable = editor ? editor->getParameter(index) : nullptr;
    if (enable) {
        enable->beginChangeGesture();
    }
    // The parameter is an enable, the reverse of a bypass: bypass on sends 0 and bypass off sends
    // 1. The value goes straight to the editor and not through setParam.
    pushParam(index, on ? 0.0f : 1.0f);
    if (enable) {
        enable->endChangeGesture();
    }
}

PresetRecord* OvPluginPresetMgr::getActiveSet() const {
    return (activeSet == kPresetSetA ? setA : setB).record.get();
}

PresetId OvPluginPresetMgr::getActiveSetPreset() const {
    return (activeSet == kPresetSetA ? setA : setB).preset;
}

void OvPluginPresetMgr::setActiveSetPreset(PresetId preset) {
    active().preset = preset;
}

const char* OvPluginPresetMgr::getActiveSetName() const {
    return PresetRecordGetName(getActiveSet());
}

void OvPluginPresetMgr::setActiveSetName(const char* name) {
    PresetRecordSetName(getActiveSet(), name);
}

// ---------------------------------------------------------------------------
// Presets of the first bank

void OvPluginPresetMgr::selectPreset(int index) {
    if (OvPresetMgr* bank = getBank(0)) {
        bank->setCurrentPreset(index);
    }
}

void OvPluginPresetMgr::nextPreset() {
    if (OvPresetMgr* bank = getBank(0)) {
        bank->nextPreset();
    }
}

void OvPluginPresetMgr::previousPreset() {
    if (OvPresetMgr* bank = getBank(0)) {
        bank->previousPreset();
    }
}

// Copies the active set's values into a new record under the given name and adds it to the first
// bank, which is put back if the save fails. Without a bank there is nothing to save to, and the
// call counts as a success.
PresetFileResult OvPluginPresetMgr::saveAsUserPreset(const juce::String& name) {
    OvPresetMgr* const bank = getBank(0);
    if (!bank) {
        return PresetFileResult::success();
    }
    const PresetRecord* const set = getActiveSet();
    PresetRecordHandle preset(PresetRecordCreate(name.toRawUTF8(), productTable->productName,
                                                 productTable->products[0].version, productTable->numValues));
    if (!preset) {
        return PresetFileResult::failure("The preset could not be saved: the memory is full.");
    }
    PresetRecordCopyValues(set, preset.get());
    // The record is released to the bank only when the change runs, after the backups were made.
    // If a backup fails the change is not run, and the handle still owns the record and frees it.
    return changeUserPresets([&] { bank->addUserPreset(preset.release(), true); });
}

PresetFileResult OvPluginPresetMgr::saveCurrentUserPreset() {
    OvPresetMgr* const bank = getBank(0);
    return bank ? bank->saveCurrentUserPreset() : PresetFileResult::success();
}

// ---------------------------------------------------------------------------
// Files

bool OvPluginPresetMgr::writeBanks(std::FILE* file) const {
    for (const OvPresetMgr* bank : banks) {
        if (!bank->writeUserPresets(file)) {
            return false;
        }
    }
    return true;
}

// Lists the user presets of the banks that are not linked, in bank order. A bank numbers its user
// presets after the factory ones: with 12 factory presets, user preset 0 is number 12. The records
// are not copied, so the list has to be used before the banks change.
std::vector<const PresetRecord*> OvPluginPresetMgr::writtenPresets() const {
    std::vector<const PresetRecord*> presets;
    for (const OvPresetMgr* bank : banks) {
        const int first = bank->getNumFactoryPresets();
        for (int i = 0; !bank->isLinked() && i < bank->getNumUserPresets(); ++i) {
            presets.push_back(bank->getPreset(first + i));
        }
    }
    return presets;
}

PresetFileResult OvPluginPresetMgr::saveAndBroadcast() {
    const juce::File& file = userPresetsFile.getFile();
    juce::File keptCopy;
    const juce::Result saved = userPresetsFile.save(writtenPresets(), &keptCopy);
    if (saved.failed()) {
        const juce::String what =
            "The presets could not be saved to " + quoted(file) + " (" + saved.getErrorMessage() + ").";
        // The message calls the file unchanged only when the save left no copy behind; otherwise
        // the user is told about the copy.
        return failed("error saving preset file", file, saved.getErrorMessage(),
                      what + (keptCopy == juce::File() ? " The presets file is unchanged."
                                                       : inKeptCopy(keptCopy, file)));
    }
    // Set before the message is sent, because this object listens too and its callback must find
    // the flag; without it, each save would be read back from the file.
    wroteFile = true;
    if (OvProcessor* processor = getProcessor()) {
        if (OvPresetChangeMgr* changes = processor->getPresetChangeMgr()) {
            changes->sendChangeMessage();
        }
    }
    return PresetFileResult::success();
}

PresetFileResult OvPluginPresetMgr::writePresetFile(const juce::String& path) {
    const juce::File file(path);
    if (PresetFileIsSame(file, userPresetsFile.getFile())) {
        // Written as an export, it would hold this instance's presets alone.
        return saveAndBroadcast();
    }
    juce::File keptCopy;
    const juce::Result written = PresetFileReplace(
        file, [this](std::FILE* f) { return writeBanks(f); }, {}, &keptCopy);
    if (written.failed()) {
        const juce::String what =
            "The presets could not be exported to " + quoted(file) + " (" + written.getErrorMessage() + ").";
        return failed("error writing preset file", file, written.getErrorMessage(),
                      what +
                          (keptCopy == juce::File() ? " Nothing was written." : inKeptCopy(keptCopy, file)));
    }
    return PresetFileResult::success();
}

// Takes the records off the list one by one, hands each to the bank with its plug name and returns
// how many found one. A record without a bank is freed with its handle, so the list has nothing
// left to give afterwards.
int OvPluginPresetMgr::distribute(PresetRecordList* records, bool fromUserFile) {
    int taken = 0;
    while (PresetRecord* const first = records->head) {
        // The head moves on before the record is cut loose, or the rest of the list would be lost.
        records->head = first->next;
        first->next = nullptr;
        PresetRecordHandle asRead(first);
        PresetRecordHandle converted;
        if (const PresetConvertFn convert = ProductFindConverter(productTable, asRead->plug)) {
            converted.reset(convert(asRead.get()));
        }
        // When there is no converter, or it returns null, the record goes on as it was read and
        // finds a bank only under its own name.
        PresetRecordHandle& preset = converted ? converted : asRead;
        if (OvPresetMgr* const bank = findBank(preset->plug)) {
            if (fromUserFile) {
                // Has to come before the release below, which empties the handle. Without a
                // conversion both arguments are the same record.
                userPresetsFile.noteTaken(*asRead, *preset);
            }
            bank->addUserPreset(preset.release(), false);
            ++taken;
        }
    }
    RecordListInit(records);
    return taken;
}

// Hands the banks whatever the read yielded, so presets before a damaged place are still taken
// although the result is a failure. For the user presets file it also reports a file put back or a
// copy left behind, and keeps a notice for takeLoadNotice. The banks are not refreshed here; the
// callers do that afterwards.
PresetFileResult OvPluginPresetMgr::readInto(const juce::File& file, bool fromUserFile) {
    PresetFileContents contents;
    PresetFileRecovery recovery = PresetFileRecovery::none;
    const bool readable =
        fromUserFile ? userPresetsFile.read(&contents, &recovery) : PresetFileReadFrom(file, &contents);
    PresetFileResult result;
    if (!readable) {
        result = failed("error reading preset file", file, contents.error,
                        "The presets in " + quoted(file) + " could not be read (" + contents.error + ").");
    } else if (!contents.complete) {
        result = failed("error reading preset file", file, contents.error,
                        "The presets in " + quoted(file) + " could be read only in part (" + contents.error +
                            "). The presets before that point are available.");
    }
    if (fromUserFile) {
        userPresetsFile.noteRead(readable ? &contents.bytes : nullptr);
        // A notice follows what the read found wrong; a failure stays one.
        const auto tell = [&result](const juce::String& notice) {
            const juce::String message = result.message.isEmpty() ? notice : result.message + " " + notice;
            result =
                result ? PresetFileResult::successWithNotice(message) : PresetFileResult::failure(message);
        };
        if (recovery == PresetFileRecovery::putBack) {
            logError("preset file put back from its backup copy", file, "a save was cut short");
            tell("A save of the presets was cut short while it wrote " + quoted(file) +
                 ". The file is as it was before that save again, from the copy that the save made first.");
        }
        // Named at every load until the user has seen to it, as each save names it.
        std::optional<std::string> leftCopy;
        if (const juce::File left = PresetFileLeftCopy(file); left != juce::File()) {
            logError("copy left beside preset file", file, left.getFullPathName());
            leftCopy = left.getFullPathName().toStdString();
            tell(PresetFileLeftCopyAdvice(left, file));
        }
        // Told once for each damage and each copy left: a save elsewhere keeps
        // the damaged part as it stands, and every instance reads it again.
        std::optional<std::string> wrong;
        if (!result) {
            wrong = readable ? contents.unreadTail : contents.error.toStdString();
        }
        // Each circumstance adds its own line to the text, so damage alone and the same damage
        // with a copy beside the file count as two different states.
        if (leftCopy) {
            wrong = wrong.value_or("") + "\nleft " + *leftCopy;
        }
        if (recovery == PresetFileRecovery::putBack) {
            wrong = wrong.value_or("") + "\nput back";
        }
        // toldOf holds the text of the last read's trouble: the same trouble at the next reload
        // compares equal and leaves no new notice. A read without trouble leaves `wrong` empty and
        // so clears toldOf, after which the same damage would be told again.
        if (wrong && wrong != toldOf) {
            loadNotice = result;
        }
        toldOf = wrong;
    }
    distribute(&contents.records, fromUserFile);
    return result;
}

// Adds the file's presets to those the banks already have, and does not save; reloadUserPresets is
// the call that takes the old ones out first.
PresetFileResult OvPluginPresetMgr::loadPresetFile(const juce::String& path) {
    const juce::File file(path);
    const PresetFileResult result = readInto(file, PresetFileIsSame(file, userPresetsFile.getFile()));
    refreshBanks();
    return result;
}

// The old user presets leave the banks before the read, or they would stand beside the ones read
// again. Each bank then compares its new presets with its old ones in keepIdentities, which must
// wait for the read and comes before the refresh. The entries of `before` match the banks by
// index, so no bank may be added or removed in between.
PresetFileResult OvPluginPresetMgr::reloadUserPresets() {
    std::vector<std::vector<OvPresetMgr::UserPreset>> before;
    for (OvPresetMgr* bank : banks) {
        before.push_back(bank->takeUserPresets());
    }
    // The notes of taken records belong to the former read; readInto makes them anew.
    userPresetsFile.forgetTaken();
    const PresetFileResult result = readInto(userPresetsFile.getFile(), true);
    for (int i = 0; i < banks.size(); ++i) {
        banks[i]->keepIdentities(before[static_cast<size_t>(i)]);
    }
    refreshBanks();
    return result;
}

PresetFileResult OvPluginPresetMgr::takeLoadNotice() {
    // Reading the notice also clears it, so it is handed out once.
    return std::exchange(loadNotice, PresetFileResult::success());
}

PresetFileResult OvPluginPresetMgr::reloadUserPresetsIfChanged() {
    return userPresetsFile.hasChangedOnDisk() ? reloadUserPresets() : PresetFileResult::success();
}

PresetFileResult OvPluginPresetMgr::importPresetFile(const juce::String& path) {
    const juce::File file(path);
    PresetFileContents contents;
    // Existence is tested apart from the read, so that a missing file is reported as missing and
    // not as one without presets.
    const bool readable = PresetFileReadFrom(file, &contents) && contents.exists;
    const bool anyTaken = readable && takesAny(contents.records);
    // Damage alone does not refuse the file: if a bank can take at least one preset from before
    // it, the import goes on and ends with a notice.
    if (!readable || (!contents.complete && !anyTaken)) {
        const juce::String reason =
            contents.exists ? contents.error : juce::String("the file does not exist");
        return failed("error reading preset file", file, reason,
                      "The presets in " + quoted(file) + " could not be read (" + reason +
                          "). No presets were imported.");
    }
    if (!anyTaken) {
        // An empty file, or one of other products' presets: nothing to add,
        // and the user must not think that something was.
        const juce::String none = juce::String("no ") + productTable->productName + " presets";
        return failed("error reading preset file", file, none,
                      "The file " + quoted(file) + " holds " + none + ". No presets were imported.");
    }
    int imported = 0;
    const PresetFileResult result = changeUserPresets([&] {
        // Passes false because these records come from another file and must not be noted as taken
        // from the user presets file.
        imported = distribute(&contents.records, false);
        refreshBanks();
    });
    // After a failed save the imported presets are out of the banks again, so that failure is
    // returned as it is, even when the file was damaged too.
    if (!result || contents.complete) {
        return result;
    }
    // The presets before the damage are imported; the user hears where it is,
    // to mend the file and import the rest.
    logError("error reading preset file", file, contents.error);
    const bool one = imported == 1;
    return PresetFileResult::successWithNotice(
        "The file " + quoted(file) + " is damaged at line " + juce::String(contents.errorLine) + " (" +
        contents.error + "). " + juce::String(imported) + (one ? " preset" : " presets") +
        " from before that line " + (one ? "was" : "were") + " imported, none from after it.");
}

// Runs a change to the banks as all or nothing: either the save succeeds, or the banks and the
// active set's name go back to what they were. `change` should alter nothing else, since nothing
// else is put back. If a backup cannot be made, the call ends before anything has changed.
PresetFileResult OvPluginPresetMgr::changeUserPresets(const std::function<void()>& change) {
    std::vector<OvPresetMgr::Backup> backups(static_cast<size_t>(banks.size()));
    for (int i = 0; i < banks.size(); ++i) {
        if (!banks[i]->backUp(backups[static_cast<size_t>(i)])) {
            return PresetFileResult::failure("The presets could not be saved: the memory is full.");
        }
    }
    // Kept as a copy of the text: the change may rename the active set, and a bare pointer would
    // then no longer give the old name.
    const std::string activeName = getActiveSetName();

    change();
    PresetFileResult result = saveAndBroadcast();
    if (!result) {
        for (int i = 0; i < banks.size(); ++i) {
            // Backups match the banks by index, so `change` must not add, remove or reorder banks.
            banks[i]->restore(backups[static_cast<size_t>(i)]);
        }
        setActiveSetName(activeName.c_str());
    }
    return result;
}
