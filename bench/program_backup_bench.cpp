// The start-up backup as a whole program: start-and-exit on 65,535 users
// less start-and-exit on a few users is what the backup of the large user
// file costs, set against `cp` and `sync` of the same file timed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"

namespace kestrum::bench {
namespace {

constexpr double kCpSyncLimit = 1.3;

// The start-up traced its backup of the user file, and the backup beside
// it is as long as the user file: a run that skipped the backup must not
// pass for fast.
double BackedUpSeconds(const testkit::Site& site) {
    const MeasuredRun timed = TimeRun(site, kStartAndExitKeys);
    const std::string copy = "COPY " + site.userBase + "USERS.BBS " + site.userBase + "USERS.VEK ok";
    if (!timed.run.traced(copy) ||
        std::filesystem::file_size(site.backupPath) != std::filesystem::file_size(site.usersPath)) {
        throw std::runtime_error("the start-up made no whole backup " + site.backupPath);
    }
    return timed.seconds;
}

void BM_StartUpBackup(benchmark::State& state) {
    const testkit::Site& large = LargeSite();
    const testkit::Site& tiny = TinySite();
    std::vector<double> nets;
    std::vector<double> floors;
    std::vector<double> tinies;
    try {
        for (auto _ : state) {
            const double largeRun = BackedUpSeconds(large);
            const double tinyRun = BackedUpSeconds(tiny);
            floors.push_back(CpFsyncSeconds(large.usersPath, large.root / "copy.bbs", 1));
            const double net = std::max(0.0, largeRun - tinyRun);
            nets.push_back(net);
            tinies.push_back(tinyRun);
            state.SetIterationTime(net);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(nets) / Median(floors);
    state.counters["ratio"] = ratio;
    state.counters["cp_sync_s"] = Median(floors);
    state.counters["tiny_start_exit_s"] = Median(tinies);
    state.SetLabel(RatioLabel(ratio, "cp+sync", kCpSyncLimit));
}
BENCHMARK(BM_StartUpBackup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
