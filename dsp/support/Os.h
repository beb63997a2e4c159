#pragma once
/// What the engine needs of the operating system, in one small layer with a
/// POSIX and a Windows side. Everything here may be called from any thread.

#include <cstdint>
#include <cstdio>
#include <memory>

/// Monotonic high-resolution counter and its ticks per second.
int64_t OsPerfCounter();
int64_t OsPerfFrequency();

/// The local wall-clock time, as the log lines print it.
struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int year = 0;
    int dayOfWeek = 0; ///< 0 Sunday
    int dayOfMonth = 0;
    int month = 0; ///< 1 January
};
void OsGetLocalTime(LocalTime* out);

/// The calling thread's id as the system numbers it.
uint32_t OsThreadId();

/// Flushes the stream and asks the system to put the file's data on disk.
/// Returns false when either step failed.
bool OsFlushToDisk(std::FILE* stream);

/// Sends a text to the debugger's output (standard error where there is none).
void OsDebugOutput(const char* text);

/// A recursive lock. Control threads take it; so do the spectrum holders,
/// whose display copies are rare and short, on the audio thread.
class OsCriticalSection {
public:
    OsCriticalSection();
    ~OsCriticalSection();
    OsCriticalSection(const OsCriticalSection&) = delete;
    OsCriticalSection& operator=(const OsCriticalSection&) = delete;

    void Enter();
    bool TryEnter();
    void Leave();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Holds an `OsCriticalSection` for the life of the scope.
class OsScopedLock {
public:
    explicit OsScopedLock(OsCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~OsScopedLock() { cs_.Leave(); }
    OsScopedLock(const OsScopedLock&) = delete;
    OsScopedLock& operator=(const OsScopedLock&) = delete;

private:
    OsCriticalSection& cs_;
};
