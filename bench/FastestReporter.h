#pragma once
// A console reporter that also keeps each benchmark's fastest time per
// iteration (CPU time, in the benchmark's unit), by "function" or
// "function/args": repetitions are run so that the fastest counts, since
// other work on the machine only ever slows a run down.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const std::string& args = run.run_name.args;
                const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
                const auto [it, added] = fastest_.try_emplace(name, run.GetAdjustedCPUTime());
                it->second = std::min(it->second, run.GetAdjustedCPUTime());
            }
        }
    }

    /// 0 when the benchmark did not run.
    double Fastest(const std::string& name) const {
        const auto it = fastest_.find(name);
        return it == fastest_.end() ? 0.0 : it->second;
    }
    const std::map<std::string, double>& All() const { return fastest_; }

private:
    std::map<std::string, double> fastest_;
};
