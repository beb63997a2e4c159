#include "support/Memory.h"

#include <cstdlib>

namespace {
MemHooks gHooks;
} // namespace

void MemSetHooks(const MemHooks& hooks) {
    gHooks = hooks;
}

void* MemAlloc(size_t size) {
    void* p = gHooks.alloc ? gHooks.alloc(size) : std::malloc(size);
    if (!p && gHooks.fallback) {
        p = gHooks.fallback(size);
    }
    return p;
}

void* MemCalloc(size_t size) {
    void* p = MemAlloc(size);
    if (p) {
        std::memset(p, 0, size);
    }
    return p;
}

void MemFree(void* p) {
    if (!p) {
        return;
    }
    if (gHooks.free) {
        gHooks.free(p);
    } else {
        std::free(p);
    }
}
