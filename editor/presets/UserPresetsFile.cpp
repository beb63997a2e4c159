#include "presets/UserPresetsFile.h"

#include "config/PluginIdentity.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileStorage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// Long enough for any other save to finish, short enough that a stuck
/// program does not hang the editor.
constexpr int kLockTimeoutMs = 3000;

const char* textOf(const char* text) {
    return text ? text : "";
}

bool samePreset(const PresetRecord& a, const PresetRecord& b) {
    return std::strcmp(textOf(a.name), textOf(b.name)) == 0 &&
           std::strcmp(textOf(a.plug), textOf(b.plug)) == 0 && a.version == b.version &&
           a.numparam == b.numparam && std::equal(a.values, a.values + a.numparam, b.values);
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

/// Holds an inter-process lock that was entered.
class HeldLock {
public:
    explicit HeldLock(juce::InterProcessLock& l) : lock(l) {}
    ~HeldLock() { lock.exit(); }

private:
    juce::InterProcessLock& lock;
};

} // namespace

UserPresetsFile::UserPresetsFile(const juce::File& f) : file(f), lock(getUserPresetsLockName(f)) {}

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

juce::Result UserPresetsFile::save(const std::function<bool(std::FILE*)>& writeOwn, int ownCount) {
    juce::Result folder = file.getParentDirectory().createDirectory();
    if (folder.failed()) {
        return folder;
    }
    if (!lock.enter(kLockTimeoutMs)) {
        return juce::Result::fail("another program is saving the presets file");
    }
    const HeldLock held(lock);

    PresetFileContents now;
    if (!PresetFileReadFrom(file, &now)) {
        return juce::Result::fail("the presets file could not be read: " + now.error);
    }

    // Each record taken stands for one record of the file, duplicates included.
    std::vector<bool> matched(taken.size(), false);
    std::vector<const PresetRecord*> kept;
    for (const PresetRecord* record = now.records.head; record; record = record->next) {
        const auto standsFor = [&](size_t i) {
            return !matched[i] &&
                   (samePreset(*record, *taken[i].asRead) || samePreset(*record, *taken[i].asTaken));
        };
        size_t i = 0;
        while (i < taken.size() && !standsFor(i)) {
            ++i;
        }
        if (i < taken.size()) {
            matched[i] = true;
        } else {
            kept.push_back(record);
        }
    }

    const auto writeAll = [&](std::FILE* f) {
        if (!writeOwn(f)) {
            return false;
        }
        for (const PresetRecord* record : kept) {
            if (!PresetFileWrite(f, record)) {
                return false;
            }
        }
        const std::string& tail = now.unreadTail;
        return std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
    };

    std::vector<Taken> asWritten;
    const auto readBack = [&](const juce::File& written) {
        PresetFileContents back;
        const int expected = ownCount + static_cast<int>(kept.size());
        if (!PresetFileReadFrom(written, &back) || PresetRecordListCount(&back.records) < expected) {
            return juce::Result::fail("the written file did not read back");
        }
        for (int i = 0; i < ownCount; ++i) {
            PresetRecordHandle record(popFront(&back.records));
            PresetRecordHandle copy(PresetRecordClone(record.get()));
            if (copy) {
                asWritten.push_back({std::move(record), std::move(copy)});
            }
        }
        return juce::Result::ok();
    };

    juce::Result result = PresetFileReplace(file, writeAll, readBack);
    if (result.wasOk()) {
        taken = std::move(asWritten);
    }
    return result;
}
