#include "support/Os.h"

#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

int64_t OsPerfCounter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t OsPerfFrequency() {
    return 1000000000;
}

void OsGetLocalTime(LocalTime* out) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    out->millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    out->year = local.tm_year + 1900;
    out->dayOfWeek = local.tm_wday;
    out->dayOfMonth = local.tm_mday;
    out->month = local.tm_mon + 1;
}

uint32_t OsThreadId() {
#if defined(SYS_gettid)
    return static_cast<uint32_t>(syscall(SYS_gettid));
#else
    thread_local const char marker = 0;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&marker));
#endif
}

bool OsFlushToDisk(std::FILE* stream) {
    const bool flushed = std::fflush(stream) == 0;
    return fsync(fileno(stream)) == 0 && flushed;
}

void OsDebugOutput(const char* text) {
    std::fputs(text, stderr);
}

struct OsCriticalSection::Impl {
    pthread_mutex_t mutex{};
};

OsCriticalSection::OsCriticalSection() : impl_(std::make_unique<Impl>()) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&impl_->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

OsCriticalSection::~OsCriticalSection() {
    pthread_mutex_destroy(&impl_->mutex);
}

void OsCriticalSection::Enter() {
    pthread_mutex_lock(&impl_->mutex);
}
bool OsCriticalSection::TryEnter() {
    return pthread_mutex_trylock(&impl_->mutex) == 0;
}
void OsCriticalSection::Leave() {
    pthread_mutex_unlock(&impl_->mutex);
}
