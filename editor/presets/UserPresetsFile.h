#pragma once
/// The user presets file as one instance knows it. Besides its path it keeps
/// the records that this instance's banks took from it, as the file held them
/// (before any legacy conversion), so that a save can tell them from what
/// else the file holds: presets of plugs that no bank takes, presets that
/// another process saved since this instance read the file, and whatever
/// follows a syntax error. A save writes the banks' presets in place of what
/// was taken and keeps all the rest.
///
/// The file as a save writes it: this instance's presets, then the others
/// in file order, then the part after a syntax error byte for byte (with LF
/// line breaks). Comment and blank lines are kept too, each run with the
/// preset whose header follows it: before a preset of another kind as it
/// stood, before one of this instance's presets when that one is written
/// as it was taken or under the same name and plug. The runs of presets
/// renamed or deleted since are written at the head of the file. Those among
/// a preset's values come out below them, before the next header.
///
/// Saves are serialised across instances and processes by a lock named after
/// the file; the file is replaced in one step, so a reader never sees half of
/// it. Message thread.

#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <vector>

class UserPresetsFile {
public:
    explicit UserPresetsFile(const juce::File& file);
    ~UserPresetsFile();

    const juce::File& getFile() const { return file; }

    /// Before the file is read again: nothing is taken.
    void forgetTaken();
    /// A bank took the record read as `asRead`, in the form `asTaken` (the
    /// same, or its conversion from a legacy plug, which another instance may
    /// have saved in its place since). When it cannot be kept for want of
    /// memory, the next save keeps the record as one this instance did not
    /// take: it may then appear twice, but it is not lost.
    void noteTaken(const PresetRecord& asRead, const PresetRecord& asTaken);

    /// Writes the file anew, as above: first `own` (the banks' user presets),
    /// then, in file order, every record that the file holds now and that
    /// this instance did not take, then the part after a syntax error as it
    /// stands. Afterwards the records taken are `own` as the file now holds
    /// them. On failure the file and what was taken are as they were, and the
    /// result gives the reason; unless the system removed the file while it
    /// replaced it, and the new file stays only as `*keptCopy` (see
    /// `PresetFileReplace`).
    juce::Result save(const std::vector<const PresetRecord*>& own, juce::File* keptCopy = nullptr);

private:
    /// Both forms of each record taken, in step.
    struct Taken {
        PresetRecordHandle asRead;
        PresetRecordHandle asTaken;
    };

    const juce::File file;
    std::vector<Taken> taken;
    juce::InterProcessLock lock;

    JUCE_DECLARE_NON_COPYABLE(UserPresetsFile)
};
