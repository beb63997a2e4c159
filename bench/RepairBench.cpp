// The cost of the repair stages, in yardsticks: one pass of BiquadProcess over
// the same samples, measured in the same run, so that the figure does not
// depend on the machine.

#include "blocks/Biquad.h"
#include "blocks/EventFifo.h"
#include "stages/click/ClickRemover.h"
#include "stages/crackle/CrackleRemover.h"
#include "support/DenormalGuard.h"
#include "support/Memory.h"

#include "FastestReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 48000.0f;
constexpr size_t kBlock = 256;
constexpr size_t kSamples = 48000 * 4; // four seconds per iteration

/// Music-like input with clicks and a little crackle, the same in every benchmark.
const std::vector<float>& Input() {
    static const std::vector<float> input = [] {
        std::vector<float> x(kSamples);
        std::mt19937 rng(7);
        std::normal_distribution<float> noise(0.0f, 1e-3f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < kSamples; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double envelope = 0.5 + 0.5 * std::sin(2.0 * 3.14159265 * 0.7 * t);
            x[i] = static_cast<float>(0.3 * envelope *
                                      (std::sin(2.0 * 3.14159265 * 220.0 * t) +
                                       0.5 * std::sin(2.0 * 3.14159265 * 331.0 * t) +
                                       0.25 * std::sin(2.0 * 3.14159265 * 1250.0 * t))) +
                   noise(rng);
            if (unit(rng) < 2e-4f) {
                x[i] += unit(rng) < 0.5f ? 0.6f : -0.6f; // a click every 100 ms or so
            } else if (unit(rng) < 2e-3f) {
                x[i] += 0.05f * (unit(rng) - 0.5f); // crackle
            }
        }
        return x;
    }();
    return input;
}

template <class Process>
void RunBlocks(benchmark::State& state, Process&& process) {
    const std::vector<float>& input = Input();
    std::vector<float> out(kBlock);
    ScopedDenormalGuard guard;
    for (auto _ : state) {
        for (size_t pos = 0; pos + kBlock <= kSamples; pos += kBlock) {
            process(input.data() + pos, out.data(), kBlock);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}

void Yardstick(benchmark::State& state) {
    BiquadCoefs coefs;
    BiquadLowpass(&coefs, kRate, 500.0f, 1.0f);
    BiquadState s;
    RunBlocks(state, [&](const float* in, float* out, size_t n) { BiquadProcess(in, out, n, coefs, s); });
}

void ClickAndCrackle(benchmark::State& state) {
    MemHandle<EventFifo, EventFifoFree> events(EventFifoCreate(kRate, 1, 1600));
    MemHandle<ClickRemover, ClickRemoverFree> click(ClickRemoverCreate(kRate, 1));
    MemHandle<CrackleRemover, CrackleRemoverFree> crackle(CrackleRemoverCreate(kRate, 1));
    ClickRemoverSetEventFifo(click.get(), events.get());
    CrackleRemoverSetEventFifo(crackle.get(), events.get());
    ClickRemoverSetThresh(click.get(), 10.0f);
    CrackleRemoverSetThresh(crackle.get(), 24.0f);
    RunBlocks(state, [&](const float* in, float* out, size_t n) {
        const float* ins[1] = {in};
        float* outs[1] = {out};
        ClickRemoverProcess(click.get(), ins, outs, nullptr, n);
        CrackleRemoverProcess(crackle.get(), outs, outs, nullptr, n);
        // The display empties the FIFO as it goes; keep it from filling.
        ClickEvent drain[200];
        int count = 200;
        EventFifoPop(events.get(), 0, drain, &count);
    });
}

void ClickOnly(benchmark::State& state) {
    MemHandle<ClickRemover, ClickRemoverFree> click(ClickRemoverCreate(kRate, 1));
    RunBlocks(state, [&](const float* in, float* out, size_t n) {
        const float* ins[1] = {in};
        float* outs[1] = {out};
        ClickRemoverProcess(click.get(), ins, outs, nullptr, n);
    });
}

void CrackleOnly(benchmark::State& state) {
    MemHandle<CrackleRemover, CrackleRemoverFree> crackle(CrackleRemoverCreate(kRate, 1));
    RunBlocks(state, [&](const float* in, float* out, size_t n) {
        const float* ins[1] = {in};
        float* outs[1] = {out};
        CrackleRemoverProcess(crackle.get(), ins, outs, nullptr, n);
    });
}

// Repetitions, of which the fastest counts: other work on the machine only
// ever slows a run down.
constexpr int kRepetitions = 7;
BENCHMARK(Yardstick)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ClickAndCrackle)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ClickOnly)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(CrackleOnly)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void PrintRatios(const FastestReporter& r) {
    const double yardstick = r.Fastest("Yardstick");
    if (yardstick <= 0.0) {
        return;
    }
    std::printf("\nCost per sample in yardsticks (one BiquadProcess pass), 48 kHz, %zu-sample calls:\n",
                kBlock);
    for (const auto& [name, time] : r.All()) {
        if (name != "Yardstick") {
            std::printf("  %-16s %6.2f\n", name.c_str(), time / yardstick);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
