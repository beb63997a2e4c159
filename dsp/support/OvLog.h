#pragma once
/// The process-wide diagnostic log: printf-style lines with a level, a tag (the
/// source module or class) and optional decorations, written to one sink,
/// normally the log file. Lines may come from any thread, the audio thread
/// included; the settings are written on control threads.
///
/// By convention every call site tests the level before formatting, so that a
/// disabled level costs one comparison:
///     if (OvLogGetLevel() >= kOvLogError) OvLogError("FirFilter", "...", ...);

#include <atomic>
#include <cstdarg>
#include <cstdio>

enum OvLogLevel : int {
    kOvLogAlways = 0,
    kOvLogCritical = 1,
    kOvLogError = 2,
    kOvLogInfo = 3,
    kOvLogDebug = 4,
    kOvLogDetail = 5,
};

/// Decoration bits, applied in the order listed.
enum OvLogDecor : int {
    kOvLogDecorLeadingNewline = 0x10,
    kOvLogDecorLeadingBlank = 0x20,
    kOvLogDecorDate = 0x01,       ///< "MM-DD-YYYY "
    kOvLogDecorTime = 0x02,       ///< "hh:mm:ss.mmm "
    kOvLogDecorThreadId = 0x40,   ///< "%08x "
    kOvLogDecorThreadMark = 0x80, ///< '!' after a change of thread, else ' '
    kOvLogDecorTag = 0x04,
    kOvLogDecorNewline = 0x08, ///< end the line with one newline
    kOvLogDecorStripCR = 0x100,
};

inline constexpr int kOvLogLineSize = 1024; ///< bytes of a line, its terminator included
inline constexpr int kOvLogDefaultDecor = kOvLogDecorTime | kOvLogDecorTag | kOvLogDecorNewline;
inline constexpr int kOvLogBannerDecor =
    kOvLogDecorDate | kOvLogDecorTime | kOvLogDecorTag | kOvLogDecorNewline | kOvLogDecorLeadingNewline;

/// A sink: receives each finished line, without an added newline.
using OvLogWriter = void (*)(void* arg, int level, const char* line);

namespace ovlog_detail {
extern std::atomic<int> gLevel;
} // namespace ovlog_detail

inline int OvLogGetLevel() {
    return ovlog_detail::gLevel.load(std::memory_order_relaxed);
}
void OvLogSetLevel(int level); ///< clamped to 0..5
int OvLogGetFlushLevel();
void OvLogSetFlushLevel(int level); ///< clamped to 0..5
int OvLogGetDecor();
void OvLogSetDecor(int decor);

/// Installs a sink; null removes it.
void OvLogSetWriter(OvLogWriter writer, void* arg);
/// The log file that `OvLogUseFile` writes to and `OvLogClose` closes.
void OvLogSetFile(std::FILE* file);
/// Selects the file writer with the log file as its argument.
void OvLogUseFile();
/// Also sends every line to the debugger's output. Nothing in the product sets it.
void OvLogSetDebuggerOutput(bool on);

#if defined(__GNUC__)
#define OVLOG_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define OVLOG_PRINTF(fmtIndex, firstArg)
#endif

void OvLogAlways(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);
void OvLogCritical(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);
void OvLogError(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);
void OvLogInfo(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);
void OvLogDebug(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);
void OvLogDetail(const char* tag, const char* fmt, ...) OVLOG_PRINTF(2, 3);

/// Builds one line at `level` and hands it to the sinks. Does nothing while
/// there is no sink. A message that does not fit the line, with the newline it
/// is owed, is replaced by "*log message too large*\n".
void OvLogWrite(const char* tag, int level, const char* fmt, va_list args) OVLOG_PRINTF(3, 0);
/// Hands a finished line to the sinks, and puts the file on disk for lines at
/// or below the flush level.
void OvLogOutput(int level, const char* line);

/// Writes the level-0 line that opens a new section of the log.
void OvLogStartBanner();
/// Closes the log file unless it is standard output; file and writer become null.
void OvLogClose();

/// Small routines of the logger.
uint32_t OvLogThreadId();
void OvLogDebugString(const char* text);
void OvLogStripCR(char* text); ///< removes every '\r' in place
/// Copies at most n - 1 characters and a terminator; returns the characters copied.
size_t OvLogCopy(char* dst, const char* src, size_t n);
