#include "presets/PresetFileStorage.h"

#include "os/Utf8File.h"
#include "presets/PresetFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
/// As many links as the system itself follows on one path.
constexpr int kMostLinks = 40;
#endif

/// A temporary file is named "<target's name>.<this many hex digits>.tmp".
constexpr int kTokenDigits = 8;
constexpr const char* kTemporarySuffix = ".tmp";
/// Names tried before giving up, each already taken.
constexpr int kNamesTried = 64;

/// The system's words for the last failure, or `fallback` when it gave none.
juce::String systemReason(const char* fallback) {
    const int error = errno;
    return error != 0 ? juce::String::fromUTF8(std::strerror(error)) : juce::String(fallback);
}

/// Waits until the file's data is on the disk, so that the move that follows
/// cannot leave an empty file behind after a power cut.
bool syncToDisk(std::FILE* file) {
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

/// The rest of an open file from `position` on.
bool readRest(std::FILE* file, long position, std::string* out) {
    if (std::fseek(file, position, SEEK_SET) != 0) {
        return false;
    }
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        out->append(chunk, n);
    }
    return !std::ferror(file);
}

/// Cuts the file's bytes into the parts that the reader found.
void splitBytes(const PresetFileLayout& layout, size_t taken, PresetFileContents* out) {
    const std::string_view bytes = out->bytes;
    const auto offset = [&](long position) {
        return std::min(static_cast<size_t>(std::max(position, 0L)), taken);
    };
    size_t from = offset(layout.textBegin);
    out->byteOrderMark = from > 0;
    for (const PresetFileSpan& span : layout.records) {
        const size_t begin = std::max(offset(span.begin), from);
        const size_t end = std::max(offset(span.end), begin);
        out->notesBefore.emplace_back(bytes.substr(from, begin - from));
        out->recordText.emplace_back(bytes.substr(begin, end - begin));
        from = end;
    }
    out->notesAtEnd = bytes.substr(from, taken - from);
    out->unreadTail = bytes.substr(taken);
}

/// Why what a path names is no presets file to read or replace; empty for a
/// file or nothing. Reading a device or a pipe may wait for ever or never
/// end, and replacing one would harm the system.
juce::String refusalOf(Utf8FileKind kind) {
    switch (kind) {
    case Utf8FileKind::kFolder:
        return juce::String::fromUTF8(std::strerror(EISDIR));
    case Utf8FileKind::kOther:
        return "it is a device or a pipe, not a file";
    case Utf8FileKind::kMissing:
    case Utf8FileKind::kFile:
        break;
    }
    return {};
}

/// The file that writing to `file` reaches, each link followed as the system
/// follows it. False, with errno set, for a loop of links or a folder on the
/// way that cannot be looked into.
bool followLinks(juce::File* file) {
#if defined(_WIN32)
    for (int hops = 0; file->isSymbolicLink(); ++hops) {
        const juce::File next = file->getLinkedTarget();
        if (next == *file) {
            return true; // a reparse point that is its own file, as cloud-synced files are
        }
        if (hops == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        *file = next;
    }
    return true;
#else
    std::string real;
    if (!Utf8FileFollowLinks(file->getFullPathName().toRawUTF8(), &real)) {
        return false;
    }
    *file = juce::File(juce::String::fromUTF8(real.c_str()));
    return true;
#endif
}

/// The longest name of a file that the system takes: bytes of UTF-8 on POSIX
/// systems, UTF-16 units on Windows.
constexpr int kLongestName = 255;

int nameLength(const juce::String& name) {
#if defined(_WIN32)
    return static_cast<int>(juce::CharPointer_UTF16::getBytesRequiredFor(name.getCharPointer()) / 2);
#else
    return static_cast<int>(name.getNumBytesAsUTF8());
#endif
}

/// `start` + `end`, with `start` cut short where the whole would be longer
/// than a name may be: a name made from the target's fits wherever it fits.
juce::String fittedName(const juce::String& start, const juce::String& end) {
    juce::String cut = start;
    while (cut.isNotEmpty() && nameLength(cut + end) > kLongestName) {
        cut = cut.dropLastCharacters(1);
    }
    return cut + end;
}

/// Where a replace that took the old file away keeps the new one, when it
/// cannot put it in the file's place: "<name> (kept copy).<extension>".
juce::File keptCopyOf(const juce::File& file) {
    return file.getSiblingFile(
        fittedName(file.getFileNameWithoutExtension(), " (kept copy)" + file.getFileExtension()));
}

/// Where a save that writes the file in place keeps a whole copy of it until
/// the file is whole again: "<name> (backup copy).<extension>".
juce::File backupCopyOf(const juce::File& file) {
    return file.getSiblingFile(
        fittedName(file.getFileNameWithoutExtension(), " (backup copy)" + file.getFileExtension()));
}

/// The file's bytes.
bool readAll(const juce::File& file, std::string* out) {
    std::FILE* f = Utf8FileOpen(file.getFullPathName().toRawUTF8(), "rb");
    if (!f) {
        return false;
    }
    const bool read = readRest(f, 0, out);
    std::fclose(f);
    return read;
}

/// A backup copy that holds what the file holds: the save that made it was
/// cut short before it wrote, or after it put the old bytes back.
bool isSpentBackup(const juce::File& copy, const juce::File& file) {
    std::string held;
    std::string now;
    return copy == backupCopyOf(file) && readAll(copy, &held) && readAll(file, &now) && held == now;
}

/// A copy that a save left beside `file` for the user to see to: a backup
/// copy, which a save cut short in the middle of writing the file in place
/// left, or a kept copy beside a missing file. None gives juce::File().
juce::File leftCopyBeside(const juce::File& file) {
    const juce::File copies[] = {backupCopyOf(file), file.exists() ? juce::File() : keptCopyOf(file)};
    for (const juce::File& copy : copies) {
        if (copy != juce::File() && copy.exists() && !isSpentBackup(copy, file)) {
            return copy;
        }
    }
    return {};
}

/// Creates a temporary file beside `file` under a name that nothing has,
/// "<file's name>.<eight hex digits>.tmp" with the file's name cut to fit,
/// with the permissions of `file` when `likeFile`, and opens it for writing.
/// No save ever takes such a file for anything: one that a crash left is only
/// in the way of nothing. Null, with errno set, when none can be made.
std::FILE* createTemporary(const juce::File& file, bool likeFile, juce::File* temporary) {
    juce::Random& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < kNamesTried; ++attempt) {
        const juce::String token = juce::String::toHexString(static_cast<juce::uint32>(random.nextInt()))
                                       .paddedLeft('0', kTokenDigits);
        *temporary = file.getSiblingFile(fittedName(file.getFileName(), "." + token + kTemporarySuffix));
        errno = 0;
        std::FILE* opened = Utf8FileCreateNew(temporary->getFullPathName().toRawUTF8(),
                                              likeFile ? file.getFullPathName().toRawUTF8() : nullptr);
        if (opened || errno != EEXIST) {
            return opened;
        }
    }
    return nullptr;
}

/// Writes the body into an open temporary file, puts it on the disk and closes it.
juce::Result writeAndClose(std::FILE* file, const std::function<bool(std::FILE*)>& write) {
    errno = 0;
    const bool written = write(file) && std::fflush(file) == 0 && !std::ferror(file) && syncToDisk(file);
    const juce::String reason = systemReason("the file could not be written");
    const bool closed = std::fclose(file) == 0;
    return written && closed ? juce::Result::ok() : juce::Result::fail(reason);
}

/// Writes `bytes` over the file's own, in place, and puts them on the disk.
juce::Result overwrite(const juce::File& file, const std::string& bytes) {
    errno = 0;
    std::FILE* f = Utf8FileOpen(file.getFullPathName().toRawUTF8(), "r+b");
    if (!f) {
        return juce::Result::fail(systemReason("the file could not be opened"));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         Utf8FileTruncate(f, static_cast<long long>(bytes.size())) && syncToDisk(f);
    const juce::String reason = systemReason("the file could not be written");
    const bool closed = std::fclose(f) == 0;
    return written && closed ? juce::Result::ok() : juce::Result::fail(reason);
}

PresetFileMoves& currentMoves() {
    static PresetFileMoves moves{
        [](const juce::File& temporary, const juce::File& target) { return temporary.replaceFileIn(target); },
        [](const juce::File& temporary, const juce::File& target) { return temporary.moveFileTo(target); },
        [](const juce::File& folder) { Utf8FileSyncFolder(folder.getFullPathName().toRawUTF8()); },
    };
    return moves;
}

/// Writes `bytes` over the file in place, after a whole copy of it has been
/// put on the disk beside it under its backup name, and removes that copy
/// once the file is whole again: the file keeps its owner, group, attributes
/// and other names. On a failure the old bytes are written back; should that
/// fail as well, `*backup` is set to the copy, which then stays.
juce::Result writeInPlace(const juce::File& file, const std::string& bytes, juce::File* backup) {
    std::string old;
    errno = 0;
    if (!readAll(file, &old)) {
        return juce::Result::fail(systemReason("the file could not be read"));
    }
    // Whole under its name, or not there at all: made under a temporary name
    // and renamed, so that a crash never leaves half a backup copy.
    juce::File staging;
    // With the file's permissions: a private file's copy is private too.
    std::FILE* opened = createTemporary(file, true, &staging);
    if (!opened) {
        return juce::Result::fail(systemReason("the backup copy could not be created"));
    }
    const juce::File copy = backupCopyOf(file);
    juce::Result result = writeAndClose(opened, [&](std::FILE* f) { return PresetFileWriteBytes(f, old); });
    errno = 0;
    if (result.wasOk() &&
        !Utf8FileRenameNew(staging.getFullPathName().toRawUTF8(), copy.getFullPathName().toRawUTF8())) {
        result = juce::Result::fail(systemReason("the backup copy could not be made"));
    }
    if (result.failed()) {
        staging.deleteFile();
        return result;
    }
    const juce::File folder = file.getParentDirectory();
    currentMoves().syncFolder(folder);

    result = overwrite(file, bytes);
    if (result.failed() && overwrite(file, old).failed()) {
        *backup = copy;
        return result;
    }
    copy.deleteFile();
    currentMoves().syncFolder(folder);
    return result;
}

} // namespace

bool PresetFileIsSame(const juce::File& a, const juce::File& b) {
    return a == b || Utf8FileSame(a.getFullPathName().toRawUTF8(), b.getFullPathName().toRawUTF8());
}

bool PresetFileReadFrom(const juce::File& file, PresetFileContents* out) {
    const Utf8FileKind kind = Utf8FileKindOf(file.getFullPathName().toRawUTF8());
    out->exists = kind != Utf8FileKind::kMissing;
    if (!out->exists) {
        return true;
    }
    // Refused before it is opened: opening a pipe waits for a writer.
    out->error = refusalOf(kind);
    if (out->error.isNotEmpty()) {
        return false;
    }
    if (file.getSize() > kPresetFileLargestBytes) {
        out->error =
            "it is larger than " + juce::String(kPresetFileLargestMB) + " MB, too large to be a presets file";
        return false;
    }
    errno = 0;
    // Binary, so that the reader's positions are byte offsets; it takes CR LF
    // and LF alike.
    std::FILE* f = Utf8FileOpen(file.getFullPathName().toRawUTF8(), "rb");
    if (!f) {
        out->error = systemReason("the file could not be opened");
        return false;
    }
    char errorText[kPresetErrorTextSize];
    PresetFileLayout layout;
    out->complete = PresetFileRead(f, &out->records, errorText, &layout);
    bool readable = !std::ferror(f) && readRest(f, 0, &out->bytes);
    if (readable) {
        const size_t size = out->bytes.size();
        splitBytes(layout, out->complete ? size : std::min(size, static_cast<size_t>(layout.completeEnd)),
                   out);
    }
    if (readable && !out->complete) {
        out->error = juce::String::fromUTF8(errorText);
        // Every message of the reader ends in the line it names.
        out->errorLine = out->error.fromLastOccurrenceOf("line ", false, false).getIntValue();
    }
    if (!readable) {
        out->error = systemReason("the file could not be read");
    }
    std::fclose(f);
    return readable;
}

bool PresetFileWriteBytes(std::FILE* file, const std::string& bytes) {
#if defined(_WIN32)
    if (std::fflush(file) != 0 || _setmode(_fileno(file), _O_BINARY) == -1) {
        return false;
    }
#endif
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

PresetFileMoves PresetFileSetMoves(PresetFileMoves moves) {
    std::swap(currentMoves(), moves);
    return moves;
}

PresetFileRecovery PresetFileRecover(const juce::File& target) {
    juce::File file = target;
    const juce::File copy = followLinks(&file) ? backupCopyOf(file) : juce::File();
    if (copy == juce::File() || !copy.existsAsFile()) {
        return PresetFileRecovery::none;
    }
    // A name cut to fit may be another file's copy as well: only one that is
    // surely this file's is written into it.
    if (!copy.getFileName().startsWith(file.getFileNameWithoutExtension() + " (")) {
        return PresetFileRecovery::failed;
    }
    if (isSpentBackup(copy, file)) {
        copy.deleteFile();
        return PresetFileRecovery::none;
    }
    // In place, as the save wrote: the file keeps what a new one could not
    // take. A crash in the middle leaves the copy for the next try.
    std::string whole;
    if (!file.existsAsFile() || !readAll(copy, &whole) || overwrite(file, whole).failed()) {
        return PresetFileRecovery::failed;
    }
    copy.deleteFile();
    currentMoves().syncFolder(file.getParentDirectory());
    return PresetFileRecovery::putBack;
}

juce::File PresetFileLeftCopy(const juce::File& target) {
    juce::File file = target;
    return followLinks(&file) ? leftCopyBeside(file) : juce::File();
}

juce::String PresetFileLeftCopyAdvice(const juce::File& copy, const juce::File& target) {
    juce::File file = target;
    followLinks(&file);
    const juce::String name = file.getFullPathName().quoted();
    if (copy == backupCopyOf(file)) {
        return "A save of " + name + " was cut short while it wrote the file, which may be incomplete, " +
               "and the file could not be put back as it was; " + copy.getFullPathName().quoted() +
               " holds the presets as they were before that save. Put that copy in the file's place, " +
               "or delete it if the file is whole, to save again.";
    }
    return "The file " + name + " is gone, and the presets are only in " + copy.getFullPathName().quoted() +
           ": rename that file to " + file.getFileName().quoted() + " to keep them.";
}

juce::Result PresetFileReplace(const juce::File& target, const std::function<bool(std::FILE*)>& write,
                               const std::function<juce::Result(const juce::File& written)>& check,
                               juce::File* keptCopy) {
    // Through a link the file it names is replaced, in its own folder, and
    // the link stays as it is.
    juce::File file = target;
    errno = 0;
    if (!followLinks(&file)) {
        return juce::Result::fail(systemReason("the file could not be found"));
    }
    const auto keep = [&](const juce::File& copy, const juce::String& reason) {
        if (keptCopy) {
            *keptCopy = copy;
        }
        return juce::Result::fail(reason);
    };
    const Utf8FileKind kind = Utf8FileKindOf(file.getFullPathName().toRawUTF8());
    const juce::String refusal = refusalOf(kind);
    if (refusal.isNotEmpty()) {
        return juce::Result::fail(refusal);
    }
    // A save cut short while it wrote in place: the file is put back first.
    // A copy left to see to is never written over, and never passed by: it
    // may hold the only whole copy.
    PresetFileRecover(file);
    if (const juce::File left = leftCopyBeside(file); left != juce::File()) {
        return keep(left, "an earlier save left a copy of the presets beside it");
    }
    errno = 0;
    if (!Utf8FileMayWrite(file.getFullPathName().toRawUTF8())) {
        return juce::Result::fail(systemReason("the file may not be written"));
    }

    juce::File temporary;
    const bool replacesAFile = kind == Utf8FileKind::kFile;
    std::FILE* opened = createTemporary(file, replacesAFile, &temporary);
    if (!opened) {
        return juce::Result::fail(systemReason("the file could not be created"));
    }
    // A new file that cannot be what the old one was to its users, or a file
    // of several names, is written in place instead, so that it keeps them.
    const juce::String path = file.getFullPathName();
    const bool inPlace = replacesAFile && (!Utf8FileTakeOwnersOf(opened, path.toRawUTF8()) ||
                                           Utf8FileLinkCount(path.toRawUTF8()) > 1);
    juce::Result result = writeAndClose(opened, write);
    if (result.wasOk() && check) {
        result = check(temporary);
    }
    std::string bytes;
    if (result.wasOk() && inPlace && !readAll(temporary, &bytes)) {
        result = juce::Result::fail(systemReason("the file could not be read back"));
    }
    if (result.failed() || inPlace) {
        temporary.deleteFile();
        if (result.failed()) {
            return result;
        }
        juce::File backup;
        result = writeInPlace(file, bytes, &backup);
        return backup != juce::File() ? keep(backup, result.getErrorMessage()) : result;
    }
    const PresetFileMoves& moves = currentMoves();
    const bool fileWasThere = file.exists();
    errno = 0;
    if (moves.replace(temporary, file)) {
        moves.syncFolder(file.getParentDirectory());
        return result;
    }
    const juce::String reason = systemReason("the file could not be replaced");
    if (!fileWasThere || file.exists()) {
        // The old file is still in place, or there was none: the new one can go.
        temporary.deleteFile();
        return juce::Result::fail(reason);
    }
    // The replace took the old file away: the new one is the only copy.
    if (moves.move(temporary, file)) {
        moves.syncFolder(file.getParentDirectory());
        return result;
    }
    // Under a name that says what it is, unless that is taken too.
    const juce::File kept = keptCopyOf(file);
    const bool named =
        Utf8FileRenameNew(temporary.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8());
    moves.syncFolder(file.getParentDirectory());
    return keep(named ? kept : temporary, reason);
}
