#pragma once
/// Makes one chosen allocation fail, to show that creation cleans up after
/// itself and reports the failure.

#include "support/Memory.h"

#include <cstdlib>

namespace test {

/// While in scope, allocation number `failAt` (0 is the next one) returns null
/// and every other one comes from the heap.
class FailAllocation {
public:
    explicit FailAllocation(int failAt) {
        countdown() = failAt;
        MemSetHooks({&Alloc, nullptr, nullptr});
    }
    ~FailAllocation() { MemSetHooks({}); }
    FailAllocation(const FailAllocation&) = delete;
    FailAllocation& operator=(const FailAllocation&) = delete;

    /// True once the chosen allocation has been refused.
    static bool Happened() { return countdown() < 0; }

private:
    static int& countdown() {
        static int left = 0;
        return left;
    }
    static void* Alloc(size_t size) { return countdown()-- == 0 ? nullptr : std::malloc(size); }
};

} // namespace test
