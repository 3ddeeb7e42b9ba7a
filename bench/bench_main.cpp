// `make bench`: the registered benchmarks (the mass change beside a plain
// copy of the same file), then the table of the duplicate checks.
#include <benchmark/benchmark.h>

#include "bench/checks_bench.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kestrum::bench::RunChecksBenchTable();
    return 0;
}
