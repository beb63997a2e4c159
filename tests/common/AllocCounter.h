#pragma once
/// Counts the allocations made on the calling thread while a scope is alive:
/// through the engine's memory hooks and through the global operator new
/// (which the test binary replaces), so that a test can show that a stretch
/// of processing allocates nothing, the libraries' own containers included.

#include <cstddef>

class AllocCounter {
public:
    AllocCounter();
    ~AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    size_t count() const; ///< allocations on this thread since construction
};
