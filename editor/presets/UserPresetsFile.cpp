#include "presets/UserPresetsFile.h"

#include "config/PluginIdentity.h"
#include "os/Utf8File.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileStorage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
#if defined(_WIN32)
constexpr std::string_view kSystemLineBreak = "\r\n";
#else
constexpr std::string_view kSystemLineBreak = "\n";
#endif

/// The line break of the file's first line; the system's for a file of one
/// line or none.
std::string_view lineBreakOf(std::string_view bytes) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
        return kSystemLineBreak;
    }
    return end > 0 && bytes[end - 1] == '\r' ? "\r\n" : "\n";
}

/// The text of a new file: parts of the old one as they stand, and records
/// written anew with its line breaks. A part that ended the old file without
/// a line break gets one when more follows.
class FileText {
public:
    explicit FileText(const PresetFileContents& old)
        : text(old.byteOrderMark ? kByteOrderMark : ""), lineBreak(lineBreakOf(old.bytes)) {}

    void add(std::string_view part) {
        if (part.empty()) {
            return;
        }
        if (lineOpen) {
            text += lineBreak;
        }
        text += part;
        lineOpen = part.back() != '\n';
    }
    /// False when the record cannot be written.
    bool addRecord(const PresetRecord& record) {
        std::string lines;
        if (!PresetFileFormat(&record, &lines)) {
            return false;
        }
        std::string withBreaks;
        for (const char c : lines) {
            withBreaks += c == '\n' ? lineBreak : std::string_view(&c, 1);
        }
        add(withBreaks);
        return true;
    }
    const std::string& bytes() const { return text; }

private:
    std::string text;
    std::string_view lineBreak;
    bool lineOpen = false;
};

/// Long enough for any other save to finish, short enough that a stuck
/// program does not hang the editor.
constexpr int kLockTimeoutMs = 3000;

bool sameName(const PresetRecord& a, const PresetRecord& b) {
    return PresetRecordSameName(&a, &b);
}

bool samePreset(const PresetRecord& a, const PresetRecord& b) {
    return sameName(a, b) && a.version == b.version && a.numparam == b.numparam &&
           std::equal(a.values, a.values + a.numparam, b.values);
}

/// Unlinks the first record of the list; null for an empty list.
PresetRecord* popFront(PresetRecordList* list) {
    PresetRecord* const record = list->head;
    if (record) {
        list->head = record->next;
        if (!list->head) {
            list->tail = nullptr;
        }
        record->next = nullptr;
    }
    return record;
}

/// Why the lock of the presets file was not taken: its file cannot be opened,
/// or another save holds it.
juce::String whyNotLocked(const juce::File& lockFile) {
#if defined(_WIN32)
    // A mutex named after the file, which is never made: only a holder stops it.
    juce::ignoreUnused(lockFile);
    return "another program is saving the presets file";
#else
    errno = 0;
    if (std::FILE* opened = Utf8FileOpen(lockFile.getFullPathName().toRawUTF8(), "rb")) {
        std::fclose(opened);
        return "another program is saving the presets file";
    }
    const int error = errno;
    return "its lock " + lockFile.getFullPathName().quoted() + " cannot be opened (" +
           juce::String::fromUTF8(std::strerror(error != 0 ? error : EACCES)) + ")";
#endif
}

/// Holds an inter-process lock that was entered.
class HeldLock {
public:
    explicit HeldLock(juce::InterProcessLock& l) : lock(l) {}
    ~HeldLock() { lock.exit(); }

private:
    juce::InterProcessLock& lock;
};

} // namespace

UserPresetsFile::UserPresetsFile(const juce::File& f) : file(f), lock(getLockFileOf(f).getFullPathName()) {}

UserPresetsFile::~UserPresetsFile() = default;

void UserPresetsFile::forgetTaken() {
    taken.clear();
}

void UserPresetsFile::noteTaken(const PresetRecord& asRead, const PresetRecord& asTaken) {
    Taken both{PresetRecordHandle(PresetRecordClone(&asRead)),
               PresetRecordHandle(PresetRecordClone(&asTaken))};
    if (both.asRead && both.asTaken) {
        taken.push_back(std::move(both));
    }
}

void UserPresetsFile::noteRead(const std::string* bytes) {
    known = bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

bool UserPresetsFile::read(PresetFileContents* contents, PresetFileRecovery* recovery) {
    const bool locked = lock.enter(kLockTimeoutMs);
    if (recovery) {
        *recovery = locked ? PresetFileRecover(file) : PresetFileRecovery::none;
    }
    const bool readable = PresetFileReadFrom(file, contents);
    if (locked) {
        lock.exit();
    }
    return readable;
}

bool UserPresetsFile::hasChangedOnDisk() {
    // A file that cannot be read has nothing newer to show: the banks keep
    // what they hold, and a save says why it fails.
    PresetFileContents now;
    return read(&now) && (!known || now.bytes != *known);
}

juce::Result UserPresetsFile::save(const std::vector<const PresetRecord*>& own, juce::File* keptCopy) {
    juce::Result folder = file.getParentDirectory().createDirectory();
    if (folder.failed()) {
        return folder;
    }
    if (!lock.enter(kLockTimeoutMs)) {
        return juce::Result::fail(whyNotLocked(getLockFileOf(file)));
    }
    const HeldLock held(lock);

    // A save cut short while it wrote in place: it goes on from the file as
    // it was before it. One that cannot be put back stops the replace.
    PresetFileRecover(file);
    PresetFileContents now;
    if (!PresetFileReadFrom(file, &now)) {
        return juce::Result::fail("the presets file could not be read: " + now.error);
    }
    const bool changedElsewhere = !known || *known != now.bytes;

    // Each record taken stands for one record of the file, duplicates
    // included: the same preset, or failing that one of the same name and
    // plug, which another program changed since.
    std::vector<const PresetRecord*> records;
    for (const PresetRecord* record = now.records.head; record; record = record->next) {
        records.push_back(record);
    }
    std::vector<size_t> fileOf(taken.size(), kNone);
    std::vector<bool> asItWas(taken.size(), false);
    std::vector<bool> claimed(records.size(), false);
    const auto claim = [&](auto&& same, bool exact) {
        for (size_t k = 0; k < records.size(); ++k) {
            for (size_t i = 0; i < taken.size() && !claimed[k]; ++i) {
                if (fileOf[i] == kNone &&
                    (same(*records[k], *taken[i].asRead) || same(*records[k], *taken[i].asTaken))) {
                    fileOf[i] = k;
                    asItWas[i] = exact;
                    claimed[k] = true;
                }
            }
        }
    };
    claim(samePreset, true);
    claim(sameName, false);

    // Each of the banks' presets comes from a record taken when it is that
    // record unchanged, or failing that one of its name and plug.
    std::vector<size_t> origin(own.size(), kNone);
    std::vector<bool> unchanged(own.size(), false);
    std::vector<bool> placed(taken.size(), false);
    const auto place = [&](auto&& same, bool asTaken) {
        for (size_t o = 0; o < own.size(); ++o) {
            for (size_t i = 0; i < taken.size() && origin[o] == kNone; ++i) {
                if (!placed[i] && same(*own[o], *taken[i].asTaken)) {
                    placed[i] = true;
                    origin[o] = i;
                    unchanged[o] = asTaken;
                }
            }
        }
    };
    place(samePreset, true);
    place(sameName, false);

    FileText text(now);
    std::vector<bool> written(records.size(), false);
    const auto writeRecord = [&](size_t k) {
        text.add(now.notesBefore[k]);
        text.add(now.recordText[k]);
        written[k] = true;
    };
    // The comments of presets deleted or renamed here; a record changed
    // elsewhere since stays, with its comments, among the others.
    for (size_t i = 0; i < taken.size(); ++i) {
        const size_t k = fileOf[i];
        if (!placed[i] && asItWas[i]) {
            text.add(now.notesBefore[k]);
            written[k] = true;
        }
    }
    std::vector<size_t> ownWritten;
    std::vector<Taken> stillTaken;
    bool formatted = true;
    for (size_t o = 0; o < own.size(); ++o) {
        const size_t i = origin[o];
        const size_t k = i == kNone ? kNone : fileOf[i];
        if (unchanged[o] && k == kNone) {
            // Deleted or renamed elsewhere: not brought back.
            stillTaken.push_back({PresetRecordHandle(PresetRecordClone(taken[i].asRead.get())),
                                  PresetRecordHandle(PresetRecordClone(taken[i].asTaken.get()))});
            continue;
        }
        if (unchanged[o]) {
            writeRecord(k);
        } else {
            if (k != kNone) {
                text.add(now.notesBefore[k]);
                written[k] = true;
            }
            formatted = text.addRecord(*own[o]) && formatted;
        }
        ownWritten.push_back(o);
    }
    size_t numKept = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (!written[k]) {
            writeRecord(k);
            ++numKept;
        }
    }
    text.add(now.notesAtEnd);
    text.add(now.unreadTail);
    if (!formatted) {
        return juce::Result::fail("a preset could not be written");
    }
    if (text.bytes().size() > static_cast<size_t>(kPresetFileLargestBytes)) {
        // The reader would refuse it: the presets would be saved only to be lost.
        return juce::Result::fail("the presets file would grow past its " +
                                  juce::String(kPresetFileLargestMB) + " MB limit");
    }

    const auto write = [&](std::FILE* f) { return PresetFileWriteBytes(f, text.bytes()); };
    std::vector<Taken> asWritten;
    const auto readBack = [&](const juce::File& writtenFile) {
        PresetFileContents back;
        const int expected = static_cast<int>(ownWritten.size() + numKept);
        if (!PresetFileReadFrom(writtenFile, &back) || PresetRecordListCount(&back.records) < expected) {
            return juce::Result::fail("the written file did not read back");
        }
        for (const size_t o : ownWritten) {
            PresetRecordHandle record(popFront(&back.records));
            PresetRecordHandle copy(PresetRecordClone(own[o]));
            if (copy) {
                asWritten.push_back({std::move(record), std::move(copy)});
            }
        }
        return juce::Result::ok();
    };

    juce::Result result = PresetFileReplace(file, write, readBack, keptCopy);
    if (result.wasOk()) {
        for (Taken& t : stillTaken) {
            if (t.asRead && t.asTaken) {
                asWritten.push_back(std::move(t));
            }
        }
        taken = std::move(asWritten);
        // Merged with what another program saved, the file holds what the
        // banks do not: they read it again before the user sees them.
        known = changedElsewhere ? std::nullopt : std::optional<std::string>(text.bytes());
    }
    return result;
}
