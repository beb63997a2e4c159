#include "support/DenormalGuard.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define PEL_HAS_MXCSR 1
#else
#define PEL_HAS_MXCSR 0
#endif

uint32_t DenormalGuardReadCsr() {
#if PEL_HAS_MXCSR
    return _mm_getcsr();
#else
    return 0; // no MXCSR on this processor: the guard is a no-op
#endif
}

void DenormalGuardWriteCsr([[maybe_unused]] uint32_t csr) {
#if PEL_HAS_MXCSR
    _mm_setcsr(csr);
#endif
}

void DenormalGuardEnter(DenormalGuard* guard) {
    const uint32_t csr = DenormalGuardReadCsr();
    guard->saved = csr;
    DenormalGuardWriteCsr(csr | kDenormalGuardMask);
}

void DenormalGuardRestore(const DenormalGuard* guard) {
    DenormalGuardWriteCsr(static_cast<uint32_t>(guard->saved));
}
