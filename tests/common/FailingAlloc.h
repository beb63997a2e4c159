#pragma once
/// Engine allocations that fail on purpose, to see that a module's creation
/// gives null and leaves nothing behind whichever of its allocations fails.

#include <gtest/gtest.h>

namespace testmem {

/// For its lifetime, routes `MemAlloc` and `MemFree` through hooks that fail
/// the `failAt`-th allocation (counting from 1; 0 fails none) and count the
/// blocks still alive. Not thread-safe: one scope at a time.
class FailingAlloc {
public:
    explicit FailingAlloc(int failAt);
    ~FailingAlloc();
    FailingAlloc(const FailingAlloc&) = delete;
    FailingAlloc& operator=(const FailingAlloc&) = delete;

    int Live() const;  ///< blocks allocated in this scope and not yet freed
    int Tried() const; ///< allocations asked for in this scope, the failed one included
};

/// Calls `create` with its first, second, ... allocation failing until one
/// call fails none: every failing call must return null with nothing left
/// alive; the object that finally comes is freed through `destroy`, and must
/// leave nothing alive either.
template <class Create, class Destroy>
void ExpectCleanFailures(Create&& create, Destroy&& destroy) {
    for (int failAt = 1;; ++failAt) {
        FailingAlloc heap(failAt);
        auto* made = create();
        const bool failed = heap.Tried() >= failAt;
        if (!failed) {
            ASSERT_NE(made, nullptr) << "no allocation failed";
            destroy(made);
            EXPECT_EQ(heap.Live(), 0) << "after freeing a complete object";
            return;
        }
        EXPECT_EQ(made, nullptr) << "allocation " << failAt << " failed";
        EXPECT_EQ(heap.Live(), 0) << "allocation " << failAt << " failed";
        if (made) {
            destroy(made);
        }
    }
}

} // namespace testmem
