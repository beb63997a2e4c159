#include "common/LockCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PEL_COUNT_LOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PEL_COUNT_LOCKS 0
#endif
#endif
#if !defined(PEL_COUNT_LOCKS) && defined(__linux__)
#define PEL_COUNT_LOCKS 1
#endif
#if !defined(PEL_COUNT_LOCKS)
#define PEL_COUNT_LOCKS 0
#endif

#if PEL_COUNT_LOCKS
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#endif

namespace {

thread_local bool tCounting = false;
thread_local size_t tCount = 0;

} // namespace

#if PEL_COUNT_LOCKS

namespace {

using MutexFn = int (*)(pthread_mutex_t*);

/// The system's function of that name. Looked up without a function-local
/// static, whose guard could itself take a lock.
MutexFn Next(std::atomic<MutexFn>& slot, const char* name) {
    MutexFn fn = slot.load(std::memory_order_acquire);
    // Two threads may both find the slot empty; each looks up the same name and stores the same
    // pointer, so no lock is needed.
    if (!fn) {
        fn = reinterpret_cast<MutexFn>(dlsym(RTLD_NEXT, name));
        slot.store(fn, std::memory_order_release);
    }
    return fn;
}

std::atomic<MutexFn> gLock{nullptr};
std::atomic<MutexFn> gTryLock{nullptr};

void Note() {
    if (tCounting) {
        ++tCount;
    }
}

} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    Note();
    return Next(gLock, "pthread_mutex_lock")(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
    // Noted before the attempt, so a try that fails to get the mutex counts too.
    Note();
    return Next(gTryLock, "pthread_mutex_trylock")(mutex);
}

#endif

LockCounter::LockCounter() {
    tCount = 0;
    tCounting = true;
}

LockCounter::~LockCounter() {
    tCounting = false;
}

bool LockCounter::Available() {
    return PEL_COUNT_LOCKS != 0;
}

size_t LockCounter::count() const {
    return tCount;
}
