#pragma once
/// Presets files on disk: reading one whole, with what a syntax error left
/// unread, and replacing a file in one step, so that neither a crash nor a
/// full disk during a save leaves a file that holds less than before.
/// Message thread.

#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// A presets file of tens of thousands of presets is smaller: a larger file
/// is something else, which the reader would take long to wade through. A
/// save that would make one fails.
inline constexpr int kPresetFileLargestMB = 4;
inline constexpr juce::int64 kPresetFileLargestBytes = juce::int64{kPresetFileLargestMB} << 20;

/// A presets file as it was read from disk.
struct PresetFileContents {
    PresetFileContents() = default;
    ~PresetFileContents() { PresetRecordListFree(&records); }
    PresetFileContents(const PresetFileContents&) = delete;
    PresetFileContents& operator=(const PresetFileContents&) = delete;

    bool exists = false;      ///< a missing file reads as empty and complete
    bool complete = true;     ///< the whole file was read
    juce::String error;       ///< why not: the reader's message, e.g. "unknown command 'x', line 3"
    int errorLine = 0;        ///< the line the reader's message names; 0 without one
    PresetRecordList records; ///< owned; every record read, in file order
    /// The file's bytes, as they are on disk: a byte order mark at its start,
    /// then `notesBefore[0]`, `recordText[0]`, `notesBefore[1]`, ... and
    /// `notesAtEnd`, then `unreadTail`. One entry of each per record.
    std::string bytes;
    bool byteOrderMark = false;
    /// Each record's text: its header line up to the end of the line that
    /// completed it, comments and text among its values included.
    std::vector<std::string> recordText;
    /// The lines between one record and the next, the file's start and the first.
    std::vector<std::string> notesBefore;
    /// The lines after the last record, up to `unreadTail`.
    std::string notesAtEnd;
    /// After a syntax error, everything from the end of the last complete
    /// record on; empty otherwise.
    std::string unreadTail;
};

/// Reads `file` into `out`, which must be empty. A missing file gives no
/// records. A syntax error does not fail the read: `complete` is false and
/// the records before the error and the tail after them are kept. False, with
/// the reason in `out->error`, when the file exists but cannot be opened or
/// read, and at once, unopened, when it cannot be a presets file: a folder, a
/// device or a pipe (which may never end), or a file of more than a few
/// megabytes.
bool PresetFileReadFrom(const juce::File& file, PresetFileContents* out);

/// True when both name one file: the same path as the system compares paths,
/// or, when both exist, the same file reached through a link or through
/// another spelling of its path.
bool PresetFileIsSame(const juce::File& a, const juce::File& b);

/// Writes the bytes as they are, whatever mode the file was opened in.
bool PresetFileWriteBytes(std::FILE* file, const std::string& bytes);

/// How a written temporary file takes its target's place: `replace` in one
/// step over the target (or as a move where there is none), `move` where the
/// target is gone; each gives false when it failed, with errno telling why
/// when the system sets it. Then `syncFolder` puts the folder's names on the
/// disk, before the save is reported done. The system's own serve unless a
/// test puts others in to watch them or make them fail.
struct PresetFileMoves {
    std::function<bool(const juce::File& temporary, const juce::File& target)> replace;
    std::function<bool(const juce::File& temporary, const juce::File& target)> move;
    std::function<void(const juce::File& folder)> syncFolder;
};
/// Puts `moves` in place for the replaces that follow, and gives the ones
/// that were. Message thread.
PresetFileMoves PresetFileSetMoves(PresetFileMoves moves);

/// Writes the file's body through `write` (false on any write error) into a
/// temporary file beside the target, puts it on the disk, lets `check` look
/// at it when one is given, and only then moves it into the target's place in
/// one step, and puts the folder on the disk. On a failure before that step,
/// or of the step while the target is in place, the target is left as it was
/// and the temporary file is removed; the result then gives the reason in
/// plain words ("No space left on device"). The target's folder must exist.
/// Two saves of one target must not overlap: the caller serialises them.
///
/// A target that is a link (relative or not, or a chain of them) stands for
/// the file it leads to, each link followed as the system follows it: that
/// file is replaced, in its own folder, and the link stays. A folder, a
/// device, a pipe, or a file that this process may not write is not replaced:
/// the replace fails and says why.
///
/// The new file takes the old one's permissions, owner, group and extended
/// attributes (on Linux its access list among them). Where it cannot take
/// them all (a user who may not give a file that owner or group), or the old
/// file has other names (hard links), the file is written in place instead:
/// first a whole copy of it is put on the disk beside it,
/// "<name> (backup copy).<extension>", which goes once the file is whole
/// again; a failed write puts the old bytes back.
///
/// The temporary file, "<name>.<eight hex digits>.tmp" with the name cut to
/// fit where the target's name fits, is created new under a name that
/// nothing has, so that no file, folder or link of the user's is ever written
/// through, replaced or removed; only it is removed on failure. No replace
/// takes one that a crash left for anything.
///
/// The system's replace may fail after it took the old target away (as it
/// can on Windows). The temporary file is then the only copy, and is moved
/// into the target's place; should that fail as well, it is kept as
/// "<name> (kept copy).<extension>", the result fails, and `*keptCopy` (when
/// given) is set to it. So is a backup copy that could not go because the old
/// bytes could not be put back either. A backup copy that a save cut short
/// left first puts the file back (`PresetFileRecover`). While a copy is
/// there that the user must see to (a kept copy beside a missing target, or a
/// backup copy that could not put the file back), each replace fails and
/// names it, so that it is never written over.
juce::Result PresetFileReplace(const juce::File& target, const std::function<bool(std::FILE*)>& write,
                               const std::function<juce::Result(const juce::File& written)>& check = {},
                               juce::File* keptCopy = nullptr);

/// What `PresetFileRecover` found and did.
enum class PresetFileRecovery {
    none,    ///< no save was cut short while it wrote the file in place
    putBack, ///< one was: the file is as it was before that save again
    failed,  ///< one was, and the file could not be put back: its backup copy stays
};
/// A save cut short while it wrote the file in place (a crash, a kill) left
/// the file incomplete, or whole and new, and beside it the whole copy of the
/// file as it was before that save, which was never reported done. Puts the
/// file back from that copy, in place, so that it keeps its owners, names and
/// attributes, puts it on the disk, and then removes the copy: the next save
/// goes on from the file as it was. A copy that holds what the file holds has
/// served and is removed. Only where no other save of the file can run: under
/// the lock of the user presets file, or within a replace.
PresetFileRecovery PresetFileRecover(const juce::File& target);

/// The copy that a save left beside the file that `target` leads to, for the
/// user to see to (see `PresetFileReplace`); juce::File() for none. A backup
/// copy that holds what the file holds is none: the next replace removes it.
juce::File PresetFileLeftCopy(const juce::File& target);
/// What the user must know of such a copy and do with it, in plain words.
juce::String PresetFileLeftCopyAdvice(const juce::File& copy, const juce::File& target);
