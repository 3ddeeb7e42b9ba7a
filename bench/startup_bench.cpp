// The start-up as a whole program on 65,535 users: start, title key, the
// start-up backup, the main menu, Exit. Every whole-program figure of the
// other benchmarks is taken net of this run.
#include <benchmark/benchmark.h>

#include "bench/program_runs.h"

namespace kestrum::bench {
namespace {

void BM_StartAndExit(benchmark::State& state) {
    const testkit::Site& site = LargeSite();
    double seconds = 0;
    for (auto _ : state) {
        seconds = StartAndExitSeconds(site, 1);
        state.SetIterationTime(seconds);
    }
    const double cp = CpFsyncSeconds(site.usersPath, site.root / "copy.bbs", 3);
    state.counters["cp_fsync_s"] = cp;
}
BENCHMARK(BM_StartAndExit)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
