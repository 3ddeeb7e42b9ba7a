// `make bench`: the registered benchmarks (the mass change beside a plain
// copy of the same file), then the table of the duplicate checks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "bench/checks_bench.h"

int main(int argc, char** argv) {
    // The targets are set for a user base on tmpfs, where the page cache
    // alone is measured; the fixtures go there unless TMPDIR says otherwise.
    if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    std::printf("fixtures in %s\n", std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kestrum::bench::RunChecksBenchTable();
    return 0;
}
