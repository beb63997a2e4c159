#include "presets/PresetFileStorage.h"

#include "os/Utf8File.h"
#include "presets/PresetFile.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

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

/// The rest of an open file from `position` on, with its CR LF line breaks as LF.
bool readRest(std::FILE* file, long position, std::string* out) {
    if (std::fseek(file, position, SEEK_SET) != 0) {
        return false;
    }
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        out->append(chunk, n);
    }
    if (std::ferror(file)) {
        return false;
    }
    std::string text;
    text.reserve(out->size());
    for (size_t i = 0; i < out->size(); ++i) {
        const bool lineBreakCR = (*out)[i] == '\r' && i + 1 < out->size() && (*out)[i + 1] == '\n';
        if (!lineBreakCR) {
            text.push_back((*out)[i]);
        }
    }
    out->swap(text);
    return true;
}

/// Writes the body into an open temporary file, puts it on the disk and closes it.
juce::Result writeAndClose(std::FILE* file, const std::function<bool(std::FILE*)>& write) {
    errno = 0;
    const bool written = write(file) && std::fflush(file) == 0 && !std::ferror(file) && syncToDisk(file);
    const juce::String reason = systemReason("the file could not be written");
    const bool closed = std::fclose(file) == 0;
    return written && closed ? juce::Result::ok() : juce::Result::fail(reason);
}

} // namespace

bool PresetFileReadFrom(const juce::File& file, PresetFileContents* out) {
    out->exists = file.exists();
    if (!out->exists) {
        return true;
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
    long completeEnd = 0;
    out->complete = PresetFileRead(f, &out->records, errorText, &completeEnd);
    bool readable = !std::ferror(f);
    if (readable && !out->complete) {
        out->error = juce::String::fromUTF8(errorText);
        readable = readRest(f, completeEnd, &out->unreadTail);
    }
    if (!readable) {
        out->error = systemReason("the file could not be read");
    }
    std::fclose(f);
    return readable;
}

juce::Result PresetFileReplace(const juce::File& target, const std::function<bool(std::FILE*)>& write,
                               const std::function<juce::Result(const juce::File& written)>& check) {
    const juce::File temporary = target.getSiblingFile(target.getFileName() + ".tmp");
    errno = 0;
    std::FILE* file = Utf8FileOpen(temporary.getFullPathName().toRawUTF8(), "w");
    if (!file) {
        return juce::Result::fail(systemReason("the file could not be created"));
    }
    juce::Result result = writeAndClose(file, write);
    if (result.wasOk() && check) {
        result = check(temporary);
    }
    if (result.wasOk()) {
        errno = 0;
        if (!temporary.replaceFileIn(target)) {
            result = juce::Result::fail(systemReason("the file could not be replaced"));
        }
    }
    if (result.failed()) {
        temporary.deleteFile();
    }
    return result;
}
