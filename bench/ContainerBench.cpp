// The cost of the whole engine as the processor drives it: `OvRestC::Process`
// on stereo audio with the values of the first factory preset, in yardsticks
// (one pass of BiquadProcess over the same samples, measured in the same run),
// at 48 kHz with long and short blocks and at 192 kHz; then the time it takes
// to build an instance and the memory the instance holds.

#include "blocks/Biquad.h"
#include "container/OvRestC.h"
#include "container/RestParamTable.h"
#include "support/DenormalGuard.h"
#include "support/Memory.h"

#include "BenchInput.h"
#include "FastestReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 2.0; // of audio per iteration
constexpr std::array<float, kRestNumPublished> kVinylClean = {1, 0, 1, 6, 1, 1, 24, 0, 9, 0, 0};

// ---- what an instance holds: every block through the engine's hooks and
// through operator new carries its size in front of it.

constexpr size_t kHeader = alignof(std::max_align_t);

struct Tally {
    std::atomic<bool> on{false};
    std::atomic<long long> live{0};  ///< bytes
    std::atomic<long long> peak{0};  ///< bytes
    std::atomic<long long> count{0}; ///< blocks allocated while on
    std::array<size_t, 8> largest{}; ///< the largest blocks while on, descending
};
Tally gTally;

void NoteLargest(size_t size) {
    auto& top = gTally.largest;
    if (size > top.back()) {
        top.back() = size;
        std::sort(top.begin(), top.end(), [](size_t a, size_t b) { return a > b; });
    }
}

void* TallyAlloc(size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) {
        return nullptr;
    }
    *reinterpret_cast<size_t*>(block) = size;
    if (gTally.on.load(std::memory_order_relaxed)) {
        const long long now = gTally.live += static_cast<long long>(size);
        gTally.peak = std::max(gTally.peak.load(), now);
        ++gTally.count;
        NoteLargest(size);
    }
    return block + kHeader;
}

void TallyFree(void* p) {
    if (!p) {
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    if (gTally.on.load(std::memory_order_relaxed)) {
        gTally.live -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
    }
    std::free(block);
}

// ---- the input: music-like, with clicks and a little crackle

// ---- the instance

using Container = MemHandle<OvRestC, OvfxCFree>;

/// A container for a stereo stream of this product, with "Vinyl Clean" applied.
Container Build(float rate) {
    Container c(OvRestCCreate());
    auto* ctx = static_cast<OvRestContext*>(c->NewContext());
    ctx->sampleRate = rate;
    ctx->productId = kPellagoProductId;
    if (!c->CreateEffect(ctx)) {
        delete ctx;
        return nullptr;
    }
    for (int i = 0; i < kRestNumPublished; ++i) {
        FxUIParamSetValue(c->GetUIParam(kRecFirstPublished + i), kVinylClean[static_cast<size_t>(i)]);
    }
    return c;
}

/// Pulls the click display's events as its timer would.
void DrainEvents(OvRestC* c) {
    ClickEvent events[200];
    for (int channel = 0; channel < 2; ++channel) {
        for (int count = 200; count > 0;) {
            count = 200;
            c->Dispatcher(kRestOpClickEvents, channel, 0, events, &count);
        }
    }
}

void Yardstick(benchmark::State& state) {
    const std::vector<float> input = MakeInput(48000.0f, kSeconds, 7);
    const auto block = static_cast<size_t>(state.range(0));
    std::vector<float> out(block);
    BiquadCoefs coefs;
    BiquadLowpass(&coefs, 48000.0f, 500.0f, 1.0f);
    BiquadState s;
    ScopedDenormalGuard guard;
    for (auto _ : state) {
        for (size_t pos = 0; pos + block <= input.size(); pos += block) {
            BiquadProcess(input.data() + pos, out.data(), block, coefs, s);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

/// range(0): the rate in Hz, range(1): the block length.
void Process(benchmark::State& state) {
    const auto rate = static_cast<float>(state.range(0));
    const auto block = static_cast<size_t>(state.range(1));
    const std::vector<float> left = MakeInput(rate, kSeconds, 7);
    const std::vector<float> right = MakeInput(rate, kSeconds, 8);
    Container c = Build(rate);
    std::vector<float> io[2] = {std::vector<float>(block), std::vector<float>(block)};
    float* ch[2] = {io[0].data(), io[1].data()};
    const auto drainEvery = static_cast<size_t>(rate / 20.0f); // the display's 50 ms
    for (auto _ : state) {
        size_t sinceDrain = 0;
        for (size_t pos = 0; pos + block <= left.size(); pos += block) {
            std::copy_n(left.data() + pos, block, io[0].data());
            std::copy_n(right.data() + pos, block, io[1].data());
            c->Process(ch, ch, block);
            benchmark::DoNotOptimize(io[0].data());
            if ((sinceDrain += block) >= drainEvery) {
                DrainEvents(c.get());
                sinceDrain = 0;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(left.size()));
}

void Create(benchmark::State& state) {
    for (auto _ : state) {
        Container c = Build(48000.0f);
        benchmark::DoNotOptimize(c.get());
    }
}

constexpr int kRepetitions = 7;
BENCHMARK(Yardstick)->Arg(512)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Process)
    ->Args({48000, 512})
    ->Args({48000, 32})
    ->Args({192000, 512})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK(Create)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

/// Milliseconds per sample of a run over kSeconds of audio at `rate`; 0 when it did not run.
double PerSample(const FastestReporter& r, const std::string& name, double rate) {
    return r.Fastest(name) / (rate * kSeconds);
}

void PrintSummary(const FastestReporter& r) {
    const double yardstick = PerSample(r, "Yardstick/512", 48000.0);
    const double at48 = PerSample(r, "Process/48000/512", 48000.0);
    const double at48short = PerSample(r, "Process/48000/32", 48000.0);
    const double at192 = PerSample(r, "Process/192000/512", 192000.0);
    if (yardstick > 0.0) {
        std::printf(
            "\nOvRestC::Process, stereo, \"Vinyl Clean\": cost per sample and channel in yardsticks\n");
        std::printf("  48 kHz, 512-sample blocks   %6.2f   (target 10)\n", at48 / 2.0 / yardstick);
        std::printf("  48 kHz,  32-sample blocks   %6.2f   (target 14)\n", at48short / 2.0 / yardstick);
    }
    if (at48 > 0.0) {
        std::printf("  per sample, 192 kHz / 48 kHz  %.2f x   (target 1.5)\n", at192 / at48);
    }
    std::printf("Creating an instance at 48 kHz: %.2f ms   (target 20)\n", r.Fastest("Create"));
}

void PrintMemory() {
    gTally.live = 0;
    gTally.peak = 0;
    gTally.count = 0;
    gTally.on = true;
    Container c = Build(48000.0f);
    gTally.on = false;
    const long long held = gTally.live.load();
    std::printf(
        "An instance at 48 kHz holds %.2f MB in %lld blocks (peak while building %.2f MB; target 4 MB)\n",
        static_cast<double>(held) / (1024.0 * 1024.0), gTally.count.load(),
        static_cast<double>(gTally.peak.load()) / (1024.0 * 1024.0));
    std::printf("  largest blocks (KB):");
    for (const size_t size : gTally.largest) {
        std::printf(" %.0f", static_cast<double>(size) / 1024.0);
    }
    std::printf("\n");
}

} // namespace

// Every block of the program carries its size, so that a tally can follow
// what an instance holds; the aligned forms stay the library's.
void* operator new(size_t size) {
    if (void* p = TallyAlloc(size ? size : 1)) {
        return p;
    }
    std::abort(); // a benchmark that runs out of memory has nothing to report
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return TallyAlloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return TallyAlloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    TallyFree(p);
}
void operator delete[](void* p) noexcept {
    TallyFree(p);
}
void operator delete(void* p, size_t) noexcept {
    TallyFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    TallyFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    TallyFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    TallyFree(p);
}

int main(int argc, char** argv) {
    MemSetHooks({TallyAlloc, nullptr, TallyFree});
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    PrintMemory();
    benchmark::Shutdown();
    return 0;
}
