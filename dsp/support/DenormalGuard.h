#pragma once
/// Flush-to-zero and denormals-are-zero around processing. Acts on the calling
/// thread's floating-point mode only.

#include <cstdint>

inline constexpr uint32_t kDenormalGuardMask = 0x8040; ///< MXCSR FTZ | DAZ

/// The saved control and status register.
struct DenormalGuard {
    uint64_t saved = 0;
};

uint32_t DenormalGuardReadCsr();
void DenormalGuardWriteCsr(uint32_t csr);

/// Saves the register into the guard, then sets its FTZ and DAZ bits.
void DenormalGuardEnter(DenormalGuard* guard);
/// Loads the saved value back, whatever it was.
void DenormalGuardRestore(const DenormalGuard* guard);

/// The guard as a scope: the mode is restored however the scope is left.
class ScopedDenormalGuard {
public:
    ScopedDenormalGuard() { DenormalGuardEnter(&guard_); }
    ~ScopedDenormalGuard() { DenormalGuardRestore(&guard_); }
    ScopedDenormalGuard(const ScopedDenormalGuard&) = delete;
    ScopedDenormalGuard& operator=(const ScopedDenormalGuard&) = delete;

private:
    DenormalGuard guard_;
};
