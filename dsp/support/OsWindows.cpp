#include "support/Os.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <io.h>

int64_t OsPerfCounter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t OsPerfFrequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

void OsGetLocalTime(LocalTime* out) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    out->hour = st.wHour;
    out->minute = st.wMinute;
    out->second = st.wSecond;
    out->millisecond = st.wMilliseconds;
    out->year = st.wYear;
    out->dayOfWeek = st.wDayOfWeek;
    out->dayOfMonth = st.wDay;
    out->month = st.wMonth;
}

uint32_t OsThreadId() {
    return static_cast<uint32_t>(GetCurrentThreadId());
}

bool OsFlushToDisk(std::FILE* stream) {
    const bool flushed = std::fflush(stream) == 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) && flushed;
}

void OsDebugOutput(const char* text) {
    OutputDebugStringA(text);
}

struct OsCriticalSection::Impl {
    CRITICAL_SECTION section;
};

OsCriticalSection::OsCriticalSection() : impl_(std::make_unique<Impl>()) {
    InitializeCriticalSection(&impl_->section);
}

OsCriticalSection::~OsCriticalSection() {
    DeleteCriticalSection(&impl_->section);
}

void OsCriticalSection::Enter() {
    EnterCriticalSection(&impl_->section);
}
bool OsCriticalSection::TryEnter() {
    return TryEnterCriticalSection(&impl_->section) != 0;
}
void OsCriticalSection::Leave() {
    LeaveCriticalSection(&impl_->section);
}
