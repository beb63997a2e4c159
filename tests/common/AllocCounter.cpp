/*
 * Replaces the global operator new and delete and installs a memory hook, so that either route
 * creates a Call, which adds to a thread-local count while a scope is counting.
 */
#include "common/AllocCounter.h"

#include "support/Memory.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local size_t tCount = 0;
thread_local int tDepth = 0; ///< counted allocation functions running on this thread

void* CountingMemAlloc(size_t size) {
    const AllocCounter::Call call;
    return std::malloc(size);
}

void* CountedNew(size_t size) {
    const AllocCounter::Call call;
    // Zero bytes become one, since malloc(0) may give null while operator new must not.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* CountedNewNothrow(size_t size) noexcept {
    const AllocCounter::Call call;
    return std::malloc(size ? size : 1);
}

} // namespace

AllocCounter::Call::Call() {
    // The depth rises even when nothing is counted, because the destructor lowers it regardless.
    // An operator new that reaches a counted malloc sees depth 0, then 1, and adds one to the
    // count.
    if (tDepth++ == 0 && tCounting) {
        ++tCount;
    }
}

AllocCounter::Call::~Call() {
    --tDepth;
}

AllocCounter::AllocCounter() {
    MemSetHooks({CountingMemAlloc, nullptr, nullptr});
    // Both variables belong to the thread, not the object, so a nested scope would restart the
    // outer one's count.
    tCount = 0;
    tCounting = true;
}

AllocCounter::~AllocCounter() {
    tCounting = false;
    MemSetHooks({});
}

size_t AllocCounter::count() const {
    return tCount;
}

// The replaced global allocation functions; the aligned forms stay the library's.
void* operator new(size_t size) {
    return CountedNew(size);
}
void* operator new[](size_t size) {
    return CountedNew(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return CountedNewNothrow(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return CountedNewNothrow(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
