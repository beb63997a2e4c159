#pragma once
/// Counts the allocations made on the calling thread while a scope is alive:
/// through the engine's memory hooks and through the global operator new
/// (which the test binary replaces), so that a test can show that a stretch
/// of processing allocates nothing, the libraries' own containers included.
/// A test binary that also links CHeapCounter.cpp counts the C heap's
/// functions too, those of a plug-in that it loads included.

#include <cstddef>

class AllocCounter {
public:
    AllocCounter();
    ~AllocCounter();
    AllocCounter(const AllocCounter&) = delete;
    AllocCounter& operator=(const AllocCounter&) = delete;

    size_t count() const; ///< allocations on this thread since construction

    /// Notes one allocation on this thread while it lives, unless it is made
    /// from inside another counted one (the C heap under operator new): for
    /// each stand-in of an allocation function.
    class Call {
    public:
        Call();
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };
};
