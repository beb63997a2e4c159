#include "blocks/RealFft.h"

#include "support/Buffers.h"
#include "support/Memory.h"

#include <kissfft.hh>

#include <bit>
#include <cmath>
#include <complex>
#include <new>
#include <numbers>

namespace {

using Complex = std::complex<float>;
using ComplexFft = kissfft<float>;

constexpr Complex kI(0.0f, 1.0f);
constexpr uint64_t kMinSize = 4;
constexpr uint64_t kMaxSize = uint64_t{1} << 24;

/// An N-point real transform runs as an N/2-point complex one over the even
/// and odd samples taken as pairs, untangled after (forward) or before (inverse).
/// The library's complex transforms of a power-of-two size use only its radix-2
/// and radix-4 butterflies, which work in place without scratch memory.
struct Engine {
    explicit Engine(size_t half) : forward(half, false), inverse(half, true) {}
    ComplexFft forward;
    ComplexFft inverse;
};

Engine* EngineCreate(size_t half) {
    void* place = MemAlloc(sizeof(Engine));
    if (!place) {
        return nullptr;
    }
    try {
        return new (place) Engine(half);
    } catch (const std::bad_alloc&) {
        MemFree(place);
        return nullptr;
    }
}

void EngineFree(Engine* engine) {
    if (engine) {
        engine->~Engine();
        MemFree(engine);
    }
}

Complex* AsComplex(float* pairs) {
    return reinterpret_cast<Complex*>(pairs);
}

} // namespace

struct RealFft {
    uint64_t size = 0;
    RealFftLayout layout = kFftUnpacked;
    MemArray<float> scratch;    ///< N floats: the library transforms out of place
    MemArray<Complex> untangle; ///< e^(+2 pi i k / N) for k < N/2, for the inverse
    MemHandle<Engine, EngineFree> engine;
};

RealFft* FftCreate(RealFftLayout layout, uint64_t size) {
    if (size < kMinSize || size > kMaxSize || !std::has_single_bit(size)) {
        return nullptr;
    }
    const size_t n = static_cast<size_t>(size);
    RealFft* fft = MemNew<RealFft>();
    if (!fft) {
        return nullptr;
    }
    fft->size = size;
    fft->layout = layout;
    fft->scratch = MemArray<float>(n);
    fft->untangle = MemArray<Complex>(n / 2);
    fft->engine.reset(EngineCreate(n / 2));
    if (!fft->scratch || !fft->untangle || !fft->engine) {
        FftFree(fft);
        return nullptr;
    }
    for (size_t k = 0; k < n / 2; ++k) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        fft->untangle[k] = Complex(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
    }
    return fft;
}

void FftForward(RealFft* fft, float* buffer) {
    const size_t n = static_cast<size_t>(fft->size);
    BufferCopy(fft->scratch.data(), buffer, n);
    fft->engine->forward.transform_real(fft->scratch.data(), AsComplex(buffer));
    if (fft->layout == kFftPacked) {
        return;
    }
    // Bins 1..N/2 - 1 are already in place; bin N/2 moves to its own pair and
    // the upper half mirrors the lower.
    buffer[n] = buffer[1];
    buffer[n + 1] = 0.0f;
    buffer[1] = 0.0f;
    for (size_t k = 1; k < n / 2; ++k) {
        buffer[2 * (n - k)] = buffer[2 * k];
        buffer[2 * (n - k) + 1] = -buffer[2 * k + 1];
    }
}

void FftInverse(RealFft* fft, float* buffer) {
    const size_t n = static_cast<size_t>(fft->size);
    const size_t half = n / 2;
    const float nyquist = fft->layout == kFftPacked ? buffer[1] : buffer[n];
    const auto bin = [&](size_t k) {
        if (k == 0) {
            return Complex(buffer[0], 0.0f);
        }
        if (k == half) {
            return Complex(nyquist, 0.0f);
        }
        return Complex(buffer[2 * k], buffer[2 * k + 1]);
    };
    // From bins k and N/2 - k, the spectra of the even samples (sum) and of
    // the odd ones (difference, turned back by the half-step twiddle), each
    // doubled, combined as even + i odd.
    Complex* tangled = AsComplex(fft->scratch.data());
    for (size_t k = 0; k < half; ++k) {
        const Complex a = bin(k);
        const Complex b = std::conj(bin(half - k));
        tangled[k] = (a + b) + kI * ((a - b) * fft->untangle[k]);
    }
    fft->engine->inverse.transform(tangled, AsComplex(buffer));
    BufferScale(buffer, n, static_cast<float>(1.0 / static_cast<double>(n)));
}

void FftFree(RealFft* fft) {
    MemDelete(fft);
}

void PowerSpectrum(float* power, const float* pairs, size_t bins) {
    for (size_t k = 0; k < bins; ++k) {
        const float re = pairs[2 * k];
        const float im = pairs[2 * k + 1];
        power[k] = re * re + im * im;
    }
}
