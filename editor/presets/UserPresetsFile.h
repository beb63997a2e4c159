#pragma once
/// The user presets file as one instance knows it. Besides its path it keeps
/// the records that this instance's banks took from it, as the file held them
/// (before any legacy conversion), so that a save can tell them from what
/// else the file holds: presets of plugs that no bank takes, presets that
/// another process saved since this instance read the file, and whatever
/// follows a syntax error. A save writes the banks' presets in place of what
/// was taken and keeps all the rest.
///
/// Saves are serialised across instances and processes by a lock named after
/// the file; the file is replaced in one step, so a reader never sees half of
/// it. Message thread.

#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>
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

    /// Writes the file anew: first what `writeOwn` writes (the banks' user
    /// presets, `ownCount` records), then, in file order, every record that
    /// the file holds now and that this instance did not take, then the part
    /// after a syntax error as it stands. Afterwards the records taken are the
    /// `ownCount` records as the file now holds them. On failure the file and
    /// what was taken are as they were, and the result gives the reason.
    juce::Result save(const std::function<bool(std::FILE*)>& writeOwn, int ownCount);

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
