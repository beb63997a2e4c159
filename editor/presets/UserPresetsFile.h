#pragma once
/// The user presets file as one instance knows it. Besides its path it keeps
/// the records that this instance's banks took from it, as the file held them
/// (before any legacy conversion), so that a save can tell them from what
/// else the file holds: presets of plugs that no bank takes, presets that
/// another instance or another program saved since this instance read the
/// file, and whatever follows a syntax error.
///
/// A save changes only what this instance changed. Of its presets it writes
/// anew only those added or changed since it read the file; one that it holds
/// as it took it is written back as the file holds it now, byte for byte, or
/// not at all when the file no longer holds it (deleted or renamed elsewhere)
/// and holds in its place, under the same name, the one changed elsewhere.
/// A preset changed both here and elsewhere is written once, as changed here.
/// Everything else is written back byte for byte: the other records in file
/// order, the comment and blank lines, the part after a syntax error, a byte
/// order mark at the start. New text takes the file's line breaks (the
/// system's for a new file).
///
/// The file as a save writes it: the comment and blank lines of presets
/// renamed or deleted here, this instance's presets, each after the comment
/// and blank lines above it (kept while it is written as it stood or under
/// the same name and plug), then the others in file order, then the part
/// after a syntax error.
///
/// Saves are serialised across instances and processes by a lock named after
/// the file; the file is replaced in one step, so a reader never sees half of
/// it. Message thread.

#include "presets/PresetFileStorage.h"
#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

class UserPresetsFile {
public:
    explicit UserPresetsFile(const juce::File& file);
    ~UserPresetsFile();

    const juce::File& getFile() const { return file; }

    /// Before the file is read again: nothing is taken.
    void forgetTaken();
    /// The banks now hold what the file held as these bytes; null when it
    /// could not be read.
    void noteRead(const std::string* bytes);
    /// A bank took the record read as `asRead`, in the form `asTaken` (the
    /// same, or its conversion from a legacy plug, which another instance may
    /// have saved in its place since). When it cannot be kept for want of
    /// memory, the next save keeps the record as one this instance did not
    /// take: it may then appear twice, but it is not lost.
    void noteTaken(const PresetRecord& asRead, const PresetRecord& asTaken);
    /// Reads the file into `contents` (see `PresetFileReadFrom`) under the
    /// lock of its saves, so that a save that writes it in place is never
    /// read half done; unlocked when the lock cannot be had. With `recovery`,
    /// and the lock, the file that a save cut short left incomplete is first
    /// put back (`PresetFileRecover`), and `*recovery` says so.
    bool read(PresetFileContents* contents, PresetFileRecovery* recovery = nullptr);
    /// The file on disk can be read and is no longer what the banks hold:
    /// another program saved it since it was read, or a save here had to
    /// merge its changes.
    bool hasChangedOnDisk();

    /// Writes the file anew, as above, from `own` (the banks' user presets).
    /// Afterwards the records taken are `own` as the file now holds them. On
    /// failure the file and what was taken are as they were, and the result
    /// gives the reason; unless the system removed the file while it replaced
    /// it, and the new file stays only as `*keptCopy` (see `PresetFileReplace`).
    juce::Result save(const std::vector<const PresetRecord*>& own, juce::File* keptCopy = nullptr);

private:
    /// Both forms of each record taken, in step.
    struct Taken {
        PresetRecordHandle asRead;
        PresetRecordHandle asTaken;
    };

    const juce::File file;
    std::vector<Taken> taken;
    /// The file's bytes as the banks hold them; none when they may not.
    std::optional<std::string> known;
    juce::InterProcessLock lock;

    JUCE_DECLARE_NON_COPYABLE(UserPresetsFile)
};
