// The flag changes of every one of 65,535 users as whole programs: the
// flag editor turning one flag (worked out from each byte as the file holds
// it at the store), and the all-users flags writing four bytes a record.
// Each is taken net of a start-and-exit run of the same iteration and set
// against `cp` of the user file timed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "userbase/user_record.h"

namespace kestrum::bench {
namespace {

namespace R = userbase::UserRecord;

struct FlagRun {
    std::string keys;
    double cpLimit;
    // What every record's flags A to D must hold afterwards, given what
    // they held before.
    bool (*changed)(const std::string& before, const std::string& after);
};

// Greater Than Security 0 (every generated user), Flag A On, flag 1.
const FlagRun kOneFlag{
    "<Space> <Right> <Down> <Enter> 0 <Enter> <Right> <Down> <Down> <Down> <Down> <Down> <Enter> <Enter> "
    "<Space> <Esc> <Space>",
    1.5,
    [](const std::string& before, const std::string& after) {
        return static_cast<unsigned char>(after[0]) == (static_cast<unsigned char>(before[0]) | 1u) &&
               after.substr(1) == before.substr(1);
    }};
// Turn ALL User Flags A..D ON, yes. Four writes and four journal lines a
// record: the mass change's own limit.
const FlagRun kAllFlags{"<Space> <Right> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Enter> y <Space> <Esc> "
                        "<Space>",
                        2,
                        [](const std::string&, const std::string& after) { return after == std::string(4, '\xFF'); }};

// Every record changed as the run asks: one that went astray must not pass
// for fast.
void ExpectEveryUserChanged(const std::string& before, const std::string& after, const FlagRun& run) {
    if (after.size() != before.size()) throw std::runtime_error("the user file holds " + std::to_string(after.size()));
    for (long r = 0; r < kLargeUserBase; ++r) {
        const auto at = static_cast<std::size_t>(userbase::RecordOffset(r, R::flagsA));
        if (!run.changed(before.substr(at, 4), after.substr(at, 4))) {
            throw std::runtime_error("record " + std::to_string(r) + " was not changed");
        }
    }
}

void BM_ProgramFlags(benchmark::State& state, const FlagRun& flags) {
    const testkit::Site& site = LargeSite();
    const std::string pristine = site.root / "USERS.FLAGS";
    std::vector<double> nets;
    std::vector<double> cps;
    try {
        if (!std::filesystem::exists(pristine)) std::filesystem::copy_file(site.usersPath, pristine);
        const std::string before = testkit::ReadBytes(pristine);
        for (auto _ : state) {
            RestoreFile(pristine, site.usersPath);
            const double baseline = StartAndExitSeconds(site, 1);
            cps.push_back(CpSeconds(site.usersPath, site.root / "copy.bbs", 1));
            // The start finds the user file as the baseline's did.
            RestoreFile(pristine, site.usersPath);
            const double run = ProgramSeconds(site, flags.keys, 1);
            ExpectEveryUserChanged(before, testkit::ReadBytes(site.usersPath), flags);
            const double net = std::max(0.0, run - baseline);
            nets.push_back(net);
            state.SetIterationTime(net);
        }
        RestoreFile(pristine, site.usersPath);
        std::filesystem::remove(pristine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(nets) / Median(cps);
    state.counters["ratio"] = ratio;
    state.counters["cp_s"] = Median(cps);
    state.SetLabel(RatioLabel(ratio, "cp", flags.cpLimit));
}
BENCHMARK_CAPTURE(BM_ProgramFlags, OneFlagOfEveryUser, kOneFlag)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramFlags, AllFlagsOfEveryUser, kAllFlags)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
