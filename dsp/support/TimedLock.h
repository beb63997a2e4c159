#pragma once
/// A critical section that keeps statistics of how long its callers waited to
/// enter it, so that a log can show whether a display ever held up the audio
/// thread. Any thread may enter it; the statistics are kept inside the lock.

#include "support/Os.h"
#include "support/OvHighResTimer.h"

struct TimedLock {
    const char* name = nullptr; ///< for the log line; not owned
    OvHighResTimer wait;        ///< seconds from asking for the lock to holding it
    OsCriticalSection section;
};

/// Names the lock and clears its statistics.
void TimedLockInit(TimedLock* lock, const char* name);
/// Enters the critical section and adds the time it took to the statistics.
void TimedLockEnter(TimedLock* lock);
void TimedLockLeave(TimedLock* lock);
/// At the detail log level, logs the wait statistics under the lock's name.
void TimedLockDestroy(TimedLock* lock);

/// Holds a `TimedLock` for the life of the scope.
class TimedLockScope {
public:
    explicit TimedLockScope(TimedLock* lock) : lock_(lock) { TimedLockEnter(lock_); }
    ~TimedLockScope() { TimedLockLeave(lock_); }
    TimedLockScope(const TimedLockScope&) = delete;
    TimedLockScope& operator=(const TimedLockScope&) = delete;

private:
    TimedLock* lock_;
};
