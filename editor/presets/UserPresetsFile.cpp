#include "presets/UserPresetsFile.h"

#include "config/PluginIdentity.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileStorage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Long enough for any other save to finish, short enough that a stuck
/// program does not hang the editor.
constexpr int kLockTimeoutMs = 3000;

const char* textOf(const char* text) {
    return text ? text : "";
}

/// The same name and plug.
bool sameName(const PresetRecord& a, const PresetRecord& b) {
    return std::strcmp(textOf(a.name), textOf(b.name)) == 0 &&
           std::strcmp(textOf(a.plug), textOf(b.plug)) == 0;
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

juce::Result UserPresetsFile::save(const std::vector<const PresetRecord*>& own, juce::File* keptCopy) {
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

    // Each record taken stands for one record of the file, duplicates
    // included; the notes before that record go with it.
    std::vector<bool> matched(taken.size(), false);
    std::vector<std::string> notesOfTaken(taken.size());
    std::vector<std::pair<const PresetRecord*, const std::string*>> kept;
    size_t k = 0;
    for (const PresetRecord* record = now.records.head; record; record = record->next, ++k) {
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
            notesOfTaken[i] = now.notesBefore[k];
        } else {
            kept.emplace_back(record, &now.notesBefore[k]);
        }
    }

    // A preset written as it was taken keeps its notes; failing that, one of
    // the same name and plug (its values saved anew). The notes of presets
    // renamed or deleted since go to the head of the file.
    std::vector<const std::string*> notesOfOwn(own.size(), nullptr);
    std::vector<bool> placed(taken.size(), false);
    const auto place = [&](auto&& same) {
        for (size_t o = 0; o < own.size(); ++o) {
            for (size_t i = 0; i < taken.size() && !notesOfOwn[o]; ++i) {
                if (!placed[i] && same(*own[o], *taken[i].asTaken)) {
                    placed[i] = true;
                    notesOfOwn[o] = &notesOfTaken[i];
                }
            }
        }
    };
    place(samePreset);
    place(sameName);
    std::string head;
    for (size_t i = 0; i < taken.size(); ++i) {
        head += placed[i] ? "" : notesOfTaken[i];
    }

    const auto writeAll = [&](std::FILE* f) {
        const auto writeText = [f](const std::string& text) {
            return std::fwrite(text.data(), 1, text.size(), f) == text.size();
        };
        bool written = writeText(head);
        for (size_t o = 0; o < own.size() && written; ++o) {
            written = (!notesOfOwn[o] || writeText(*notesOfOwn[o])) && PresetFileWrite(f, own[o]);
        }
        for (const auto& [record, notes] : kept) {
            written = written && writeText(*notes) && PresetFileWrite(f, record);
        }
        return written && writeText(now.notesAtEnd) && writeText(now.unreadTail);
    };

    std::vector<Taken> asWritten;
    const int ownCount = static_cast<int>(own.size());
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

    juce::Result result = PresetFileReplace(file, writeAll, readBack, keptCopy);
    if (result.wasOk()) {
        taken = std::move(asWritten);
    }
    return result;
}
