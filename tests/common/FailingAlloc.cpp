/*
 * Installs engine memory hooks that count attempts and live blocks in plain globals, which each
 * new scope resets.
 */
#include "common/FailingAlloc.h"

#include "support/Memory.h"

#include <cstdlib>

namespace testmem {

namespace {
int gFailAt = 0;
int gTried = 0;
int gLive = 0;

void* Alloc(size_t size) {
    // The attempt is numbered before the comparison: the first is 1, so a failAt of 0 matches
    // none.
    if (++gTried == gFailAt) {
        return nullptr;
    }
    void* p = std::malloc(size);
    gLive += p ? 1 : 0;
    return p;
}

void Free(void* p) {
    --gLive;
    std::free(p);
}
} // namespace

FailingAlloc::FailingAlloc(int failAt) {
    gFailAt = failAt;
    gTried = 0;
    gLive = 0;
    MemSetHooks({Alloc, nullptr, Free});
}

FailingAlloc::~FailingAlloc() {
    MemSetHooks({});
}

int FailingAlloc::Live() const {
    return gLive;
}

int FailingAlloc::Tried() const {
    return gTried;
}

} // namespace testmem
