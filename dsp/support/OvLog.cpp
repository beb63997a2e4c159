#include "support/OvLog.h"

#include "support/DateTimeText.h"
#include "support/Os.h"

#include <algorithm>
#include <cstring>

namespace ovlog_detail {
std::atomic<int> gLevel{kOvLogInfo};
} // namespace ovlog_detail

namespace {
std::atomic<int> gDecor{kOvLogDefaultDecor};
std::atomic<int> gFlushLevel{kOvLogError};
std::atomic<OvLogWriter> gWriter{nullptr};
std::atomic<void*> gWriterArg{nullptr};
std::atomic<std::FILE*> gFile{nullptr};
std::atomic<bool> gDebuggerOutput{false};
std::atomic<uint32_t> gLastThread{0};

constexpr char kTooLarge[] = "*log message too large*\n";

void FileWriter(void* arg, int /*level*/, const char* line) {
    if (arg) {
        std::fputs(line, static_cast<std::FILE*>(arg));
    }
}

int ClampLevel(int level) {
    return std::clamp(level, static_cast<int>(kOvLogAlways), static_cast<int>(kOvLogDetail));
}

/// A line under construction: text is always terminated, pos never passes the last byte.
struct Line {
    char text[kOvLogLineSize];
    size_t pos = 0;

    size_t Room() const { return sizeof text - pos; } ///< bytes left, the terminator's included
    void Put(char c) {
        if (Room() > 1) {
            text[pos++] = c;
        }
    }
    void Append(const char* s) { pos += OvLogCopy(text + pos, s, Room()); }
};

void WriteLine(const char* tag, int level, const char* fmt, va_list args) {
    if (!gWriter.load(std::memory_order_acquire) && !gDebuggerOutput.load(std::memory_order_relaxed)) {
        return;
    }
    const int decor = gDecor.load(std::memory_order_relaxed);
    Line line;
    line.text[0] = '\0';

    if (decor & kOvLogDecorLeadingNewline) {
        line.Put('\n');
    }
    if (decor & kOvLogDecorLeadingBlank) {
        line.Put(' ');
    }
    if (decor & (kOvLogDecorDate | kOvLogDecorTime)) {
        LocalTime now;
        OsGetLocalTime(&now);
        if (decor & kOvLogDecorDate) {
            line.Append(DateText(now));
        }
        if (decor & kOvLogDecorTime) {
            line.Append(TimeText(now));
        }
    }
    const uint32_t thread = OvLogThreadId();
    const uint32_t previousThread = gLastThread.exchange(thread, std::memory_order_relaxed);
    if (decor & kOvLogDecorThreadId) {
        char id[16];
        std::snprintf(id, sizeof id, "%08x ", static_cast<unsigned>(thread));
        line.Append(id);
    }
    if (decor & kOvLogDecorThreadMark) {
        line.Put(thread != previousThread ? '!' : ' ');
    }
    if ((decor & kOvLogDecorTag) && tag) {
        line.Append(tag);
        line.Put(' ');
    }

    const size_t fmtLen = std::strlen(fmt);
    const bool owesNewline = (decor & kOvLogDecorNewline) && (fmtLen == 0 || fmt[fmtLen - 1] != '\n');
    // The newline that the message is owed is part of the line, so it must fit too.
    const size_t roomForMessage = line.Room() - (owesNewline ? 1 : 0);
    const int needed = std::vsnprintf(line.text + line.pos, roomForMessage, fmt, args);
    if (needed < 0 || static_cast<size_t>(needed) >= roomForMessage) {
        const int len = std::snprintf(line.text + line.pos, line.Room(), "%s", kTooLarge);
        if (len >= 1 && static_cast<size_t>(len) < line.Room()) {
            line.pos += static_cast<size_t>(len);
        }
    } else {
        line.pos += static_cast<size_t>(needed);
        if (owesNewline) {
            line.Put('\n');
        }
    }
    line.text[line.pos] = '\0';
    if (decor & kOvLogDecorStripCR) {
        OvLogStripCR(line.text);
    }
    OvLogOutput(level, line.text);
}
} // namespace

void OvLogSetLevel(int level) {
    ovlog_detail::gLevel.store(ClampLevel(level), std::memory_order_relaxed);
}
int OvLogGetFlushLevel() {
    return gFlushLevel.load(std::memory_order_relaxed);
}
void OvLogSetFlushLevel(int level) {
    gFlushLevel.store(ClampLevel(level), std::memory_order_relaxed);
}
int OvLogGetDecor() {
    return gDecor.load(std::memory_order_relaxed);
}
void OvLogSetDecor(int decor) {
    gDecor.store(decor, std::memory_order_relaxed);
}

void OvLogSetWriter(OvLogWriter writer, void* arg) {
    gWriterArg.store(arg, std::memory_order_relaxed);
    gWriter.store(writer, std::memory_order_release);
}

void OvLogSetFile(std::FILE* file) {
    gFile.store(file, std::memory_order_release);
}

void OvLogUseFile() {
    OvLogSetWriter(FileWriter, gFile.load(std::memory_order_acquire));
}

void OvLogSetDebuggerOutput(bool on) {
    gDebuggerOutput.store(on, std::memory_order_relaxed);
}

#define OVLOG_ENTRY_POINT(name, level)                                                                       \
    void name(const char* tag, const char* fmt, ...) {                                                       \
        va_list args;                                                                                        \
        va_start(args, fmt);                                                                                 \
        WriteLine(tag, level, fmt, args);                                                                    \
        va_end(args);                                                                                        \
    }
OVLOG_ENTRY_POINT(OvLogAlways, kOvLogAlways)
OVLOG_ENTRY_POINT(OvLogCritical, kOvLogCritical)
OVLOG_ENTRY_POINT(OvLogError, kOvLogError)
OVLOG_ENTRY_POINT(OvLogInfo, kOvLogInfo)
OVLOG_ENTRY_POINT(OvLogDebug, kOvLogDebug)
OVLOG_ENTRY_POINT(OvLogDetail, kOvLogDetail)
#undef OVLOG_ENTRY_POINT

void OvLogWrite(const char* tag, int level, const char* fmt, va_list args) {
    WriteLine(tag, level, fmt, args);
}

void OvLogOutput(int level, const char* line) {
    const OvLogWriter writer = gWriter.load(std::memory_order_acquire);
    void* const arg = gWriterArg.load(std::memory_order_relaxed);
    if (writer) {
        writer(arg, level, line);
    }
    if (gDebuggerOutput.load(std::memory_order_relaxed)) {
        OvLogDebugString(line);
    }
    std::FILE* const file = gFile.load(std::memory_order_acquire);
    if (level <= OvLogGetFlushLevel() && writer == FileWriter && file) {
        OsFlushToDisk(file); // a failed flush has nowhere to be reported
    }
}

void OvLogStartBanner() {
    const int savedDecor = OvLogGetDecor();
    OvLogSetDecor(kOvLogBannerDecor);
    OvLogAlways("OvLog", "============================== Log started at level %d", OvLogGetLevel());
    OvLogSetDecor(savedDecor);
}

void OvLogClose() {
    OvLogSetWriter(nullptr, nullptr);
    std::FILE* const file = gFile.exchange(nullptr, std::memory_order_acq_rel);
    if (file && file != stdout) {
        std::fclose(file);
    }
}

uint32_t OvLogThreadId() {
    return OsThreadId();
}

void OvLogDebugString(const char* text) {
    OsDebugOutput(text);
}

void OvLogStripCR(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\r') {
            *out++ = *in;
        }
    }
    *out = '\0';
}

size_t OvLogCopy(char* dst, const char* src, size_t n) {
    if (n == 0) {
        return 0;
    }
    size_t i = 0;
    for (; i + 1 < n && src[i]; ++i) {
        dst[i] = src[i];
    }
    dst[i] = '\0';
    return i;
}
