#pragma once
/// What the preset tests that run other processes share: the user presets
/// file as one instance of another host keeps it (what it took from the file
/// when it read it, and its presets), saved through the product's own code,
/// and a child process that runs a loop of it until it ends or is killed.

#include "os/Utf8File.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileStorage.h"
#include "presets/UserPresetsFile.h"
#include "product/ProductIdentity.h"

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace presets {

class SavingInstance {
public:
    /// Reads the file, as an editor does when it opens.
    explicit SavingInstance(const juce::File& path) : file(path) {
        PresetFileContents contents;
        PresetFileReadFrom(path, &contents);
        file.noteRead(&contents.bytes);
        for (const PresetRecord* record = contents.records.head; record; record = record->next) {
            file.noteTaken(*record, *record);
            presets.emplace_back(PresetRecordClone(record));
        }
    }
    void add(const std::string& name) {
        presets.emplace_back(PresetRecordCreate(name.c_str(), kProductName, 604, 11));
    }
    /// Appends the presets of another file, as an import does.
    void import(const juce::File& from) {
        PresetFileContents contents;
        PresetFileReadFrom(from, &contents);
        for (const PresetRecord* record = contents.records.head; record; record = record->next) {
            presets.emplace_back(PresetRecordClone(record));
        }
    }
    void removeLast() { presets.pop_back(); }
    juce::Result save() { return file.save(own()); }
    /// The presets alone into another file, as an export writes them.
    juce::Result exportTo(const juce::File& to) const {
        return PresetFileReplace(to, [this](std::FILE* f) {
            std::string text;
            for (const PresetRecord* record : own()) {
                if (!PresetFileFormat(record, &text)) {
                    return false;
                }
            }
            return PresetFileWriteBytes(f, text);
        });
    }

private:
    std::vector<const PresetRecord*> own() const {
        std::vector<const PresetRecord*> out;
        for (const PresetRecordHandle& record : presets) {
            out.push_back(record.get());
        }
        return out;
    }

    UserPresetsFile file;
    std::vector<PresetRecordHandle> presets;
};

/// The presets' names in a presets file; `whole` false when it does not read
/// to its end.
inline std::vector<std::string> NamesIn(const juce::File& path, bool* whole) {
    PresetFileContents contents;
    *whole = PresetFileReadFrom(path, &contents) && contents.complete;
    std::vector<std::string> names;
    for (const PresetRecord* record = contents.records.head; record; record = record->next) {
        names.emplace_back(record->name);
    }
    return names;
}

/// Runs `work` in a child process, which ends when it returns.
inline pid_t StartChild(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    return child;
}

/// True when the child ended by itself with status 0.
inline bool EndedWell(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace presets
