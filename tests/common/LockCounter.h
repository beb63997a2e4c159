#pragma once
/// Counts the mutex locks taken on the calling thread while a scope is alive.
/// The test binary stands in for `pthread_mutex_lock` and
/// `pthread_mutex_trylock` and passes each call on to the system's, so every
/// lock is seen: the engine's own, the standard library's and the logger's.
///
/// The sanitizers put their own functions in the same place, so under them
/// nothing is counted and `Available` is false: skip the test then.

#include <cstddef>

class LockCounter {
public:
    LockCounter();
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    static bool Available();
    size_t count() const; ///< locks on this thread since construction
};
