// The cost of the repair stages, in yardsticks: one pass of BiquadProcess over
// the same samples, measured in the same run, so that the figure does not
// depend on the machine.

#include "blocks/Biquad.h"
#include "blocks/EventFifo.h"
#include "stages/click/ClickRemover.h"
#include "stages/crackle/CrackleRemover.h"
#include "support/DenormalGuard.h"
#include "support/Memory.h"

#include "BenchInput.h"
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

// Each benchmark hands RunBlocks a callable for one block, and RunBlocks drives it over the same
// shared mono input. FastestReporter keeps the lowest time per benchmark name, and PrintRatios
// divides those times by the one stored under "Yardstick" once all runs are done.
constexpr float kRate = 48000.0f;
constexpr size_t kBlock = 256;
// A multiple of kBlock: 192000 / 256 = 750 calls per iteration with no remainder. RunBlocks would
// skip a partial last block yet still count its samples.
constexpr size_t kSamples = 48000 * 4; // four seconds per iteration

/// The same input in every benchmark here.
const std::vector<float>& Input() {
    // Built on the first call only; RunBlocks makes that call before its timed loop, so generating
    // the input is not measured.
    static const std::vector<float> input = MakeInput(kRate, static_cast<double>(kSamples) / kRate, 7);
    return input;
}

template <class Process>
void RunBlocks(benchmark::State& state, Process&& process) {
    const std::vector<float>& input = Input();
    std::vector<float> out(kBlock);
    ScopedDenormalGuard guard;
    // Filter and remover state carries over from one iteration to the next, so the end of the
    // input runs straight on into its start.
    for (auto _ : state) {
        for (size_t pos = 0; pos + kBlock <= kSamples; pos += kBlock) {
            process(input.data() + pos, out.data(), kBlock);
            // Every block overwrites the same buffer, so without this the compiler could drop work
            // whose result is never read.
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
    // Declared before the removers that are given its pointer, so it is destroyed after them.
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
        // Works in place on the click stage's output, so the two stages are chained as one.
        CrackleRemoverProcess(crackle.get(), outs, outs, nullptr, n);
        // The display empties the FIFO as it goes; keep it from filling.
        ClickEvent drain[200];
        // Set again for each block, since the call gets a pointer to it and could change it. The
        // draining is part of the measured time.
        int count = 200;
        EventFifoPop(events.get(), 0, drain, &count);
    });
}

// Sets neither a threshold nor an event FIFO, unlike ClickAndCrackle, so the single-stage figures
// need not add up to the combined one.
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
    // Fastest gives 0 when the yardstick did not run, for example when a command-line filter left
    // it out; there is then nothing to divide by.
    if (yardstick <= 0.0) {
        return;
    }
    std::printf("\nCost per sample in yardsticks (one BiquadProcess pass), 48 kHz, %zu-sample calls:\n",
                kBlock);
    for (const auto& [name, time] : r.All()) {
        if (name != "Yardstick") {
            // Times per iteration compare directly as costs per sample because every benchmark
            // handles kSamples per iteration and reports in milliseconds: 4 ms against a 0.5 ms
            // yardstick prints 8.00.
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
