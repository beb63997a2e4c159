#include "support/TimedLock.h"

void TimedLockInit(TimedLock* lock, const char* name) {
    lock->name = name;
    OvHighResTimerClear(&lock->wait);
}

void TimedLockEnter(TimedLock* lock) {
    // The start is read before entering but stored only once inside: two
    // threads asking at once must not share one start count.
    const int64_t start = OvHighResTimerCount();
    lock->section.Enter();
    lock->wait.start = start;
    OvHighResTimerStop(&lock->wait);
}

void TimedLockLeave(TimedLock* lock) {
    lock->section.Leave();
}

void TimedLockDestroy(TimedLock* lock) {
    OvHighResTimerLog(&lock->wait, lock->name);
}
