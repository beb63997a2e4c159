/// Stand-ins for the C heap's allocation functions, for a test binary that
/// counts the allocations of a plug-in that it loads: the plug-in's calls,
/// and those of the libraries it uses, bind to these when the binary exports
/// them. Each passes the call on to the C library's own allocator, so that
/// `free` stays the library's. Linux (glibc) only.

#include "common/AllocCounter.h"

#include <cstddef>

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);

void* malloc(size_t size) {
    const AllocCounter::Call call;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    const AllocCounter::Call call;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    const AllocCounter::Call call;
    return __libc_realloc(p, size);
}

} // extern "C"
