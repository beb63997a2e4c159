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
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

/// A presets file of tens of thousands of presets is smaller: a larger file
/// is something else, which the reader would take long to wade through.
constexpr int kLargestFileMB = 4;
constexpr juce::int64 kLargestFileBytes = juce::int64{kLargestFileMB} << 20;

/// As many links as the system itself follows on one path.
constexpr int kMostLinks = 40;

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

/// The file that writing to `file` reaches: each link followed, a relative
/// one from the link's own folder. False, with errno set, for a cycle.
bool followLinks(juce::File* file) {
    for (int hops = 0; file->isSymbolicLink(); ++hops) {
        const juce::File next = file->getLinkedTarget();
        if (next == *file) {
            return true; // a reparse point that is its own file, as cloud-synced files on Windows
        }
        if (hops == kMostLinks) {
            errno = ELOOP;
            return false;
        }
        *file = next;
    }
    return true;
}

/// A name of this system's temporary files beside `file`: theirs alone,
/// and told from any file of the user's by its form.
bool isTemporaryOf(const juce::File& candidate, const juce::File& file) {
    const juce::String prefix = file.getFileName() + ".";
    const juce::String name = candidate.getFileName();
    const juce::String token = name.substring(prefix.length(), prefix.length() + kTokenDigits);
    return name.length() == prefix.length() + kTokenDigits + juce::String(kTemporarySuffix).length() &&
           name.startsWith(prefix) && name.endsWith(kTemporarySuffix) &&
           token.containsOnly("0123456789abcdef");
}

/// A temporary file left beside a missing `file` by a replace that took the
/// old file away and could not put the new one in its place; none gives
/// juce::File().
juce::File findKeptCopy(const juce::File& file) {
    for (const juce::DirectoryEntry& entry :
         juce::RangedDirectoryIterator(file.getParentDirectory(), false, "*", juce::File::findFiles)) {
        const juce::File candidate = entry.getFile();
        if (isTemporaryOf(candidate, file) && !candidate.isSymbolicLink()) {
            return candidate;
        }
    }
    return {};
}

/// Creates a temporary file beside `file` under a name that nothing has,
/// with the permissions of `file` when `likeFile`, and opens it for writing.
/// Null, with errno set, when none can be made.
std::FILE* createTemporary(const juce::File& file, bool likeFile, juce::File* temporary) {
    juce::Random& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < kNamesTried; ++attempt) {
        const juce::String token = juce::String::toHexString(static_cast<juce::uint32>(random.nextInt()))
                                       .paddedLeft('0', kTokenDigits);
        *temporary = file.getSiblingFile(file.getFileName() + "." + token + kTemporarySuffix);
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

PresetFileMoves& currentMoves() {
    static PresetFileMoves moves{
        [](const juce::File& temporary, const juce::File& target) { return temporary.replaceFileIn(target); },
        [](const juce::File& temporary, const juce::File& target) { return temporary.moveFileTo(target); },
    };
    return moves;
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
    if (file.getSize() > kLargestFileBytes) {
        out->error =
            "it is larger than " + juce::String(kLargestFileMB) + " MB, too large to be a presets file";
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

PresetFileMoves PresetFileSetMoves(PresetFileMoves moves) {
    std::swap(currentMoves(), moves);
    return moves;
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
    juce::File temporary;
    const auto keep = [&](const juce::String& reason) {
        if (keptCopy) {
            *keptCopy = temporary;
        }
        return juce::Result::fail(reason);
    };
    const Utf8FileKind kind = Utf8FileKindOf(file.getFullPathName().toRawUTF8());
    const juce::String refusal = refusalOf(kind);
    if (refusal.isNotEmpty()) {
        return juce::Result::fail(refusal);
    }
    if (kind == Utf8FileKind::kMissing) {
        temporary = findKeptCopy(file);
        if (temporary != juce::File()) {
            return keep("an earlier save could not put its file in place");
        }
    }
    errno = 0;
    if (!Utf8FileMayWrite(file.getFullPathName().toRawUTF8())) {
        return juce::Result::fail(systemReason("the file may not be written"));
    }

    std::FILE* opened = createTemporary(file, kind == Utf8FileKind::kFile, &temporary);
    if (!opened) {
        return juce::Result::fail(systemReason("the file could not be created"));
    }
    juce::Result result = writeAndClose(opened, write);
    if (result.wasOk() && check) {
        result = check(temporary);
    }
    if (result.failed()) {
        temporary.deleteFile();
        return result;
    }
    const PresetFileMoves& moves = currentMoves();
    const bool fileWasThere = file.exists();
    errno = 0;
    if (moves.replace(temporary, file)) {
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
        return result;
    }
    return keep(reason);
}
