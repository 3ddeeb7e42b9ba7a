// A mass change of credits for every one of 65,535 users as a whole
// program: start, the security menu's Greater Than Security with 0 (every
// generated user has a security above it), Credits, the value, the end
// line's key, Escape to exit. Its time is taken net of a start-and-exit run
// of the same iteration and set against `cp` of the user file timed beside
// it; one more run of each under strace counts the system calls per record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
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

// The write-ahead journal included: a change of every user within 1.5 times
// a copy of the user file.
constexpr double kCpLimit = 1.5;
constexpr double kSyscallsPerRecordLimit = 2;
// No generated user has these credits, so a record the change missed shows.
constexpr std::uint32_t kCredits = 4321;
const std::string kChangeKeys =
    "<Space> <Right> <Down> <Enter> 0 <Enter> <Enter> " + std::to_string(kCredits) + " <Enter> <Space> <Esc> <Space>";

// Every record of the user file holds the new credits, and none went
// missing: a run that went astray must not pass for fast.
void ExpectEveryUserChanged(const std::string& usersPath) {
    const std::string bytes = testkit::ReadBytes(usersPath);
    if (static_cast<long>(bytes.size()) != kLargeUserBase * userbase::kRecordSize) {
        throw std::runtime_error("the user file holds " + std::to_string(bytes.size()) + " bytes");
    }
    for (long r = 0; r < kLargeUserBase; ++r) {
        const auto at = static_cast<std::size_t>(userbase::RecordOffset(r, R::credits));
        std::uint32_t credits = 0;
        for (int b = 3; b >= 0; --b) credits = credits << 8 | static_cast<unsigned char>(bytes[at + b]);
        if (credits != kCredits) throw std::runtime_error("record " + std::to_string(r) + " was not changed");
    }
}

// The large installation's user file as it was written, put back whenever
// a run has changed it and when the benchmark ends, for the benchmarks that
// follow.
class PristineUsers {
public:
    explicit PristineUsers(const testkit::Site& site) : site_(site), copy_(site.root / "USERS.ORIGINAL") {
        if (!std::filesystem::exists(copy_)) std::filesystem::copy_file(site_.usersPath, copy_);
    }
    ~PristineUsers() {
        try {
            Restore();
        } catch (const std::exception&) {
        }
    }
    PristineUsers(const PristineUsers&) = delete;
    PristineUsers& operator=(const PristineUsers&) = delete;
    void Restore() const { RestoreFile(copy_, site_.usersPath); }

private:
    const testkit::Site& site_;
    std::string copy_;
};

// The label's part for the system calls, with their counters: the calls
// that move file bytes or positions (lseek, read, write, pread64,
// pwrite64), and all calls, each net of a start-and-exit run, per record.
std::string SyscallPart(benchmark::State& state, const testkit::Site& site, const PristineUsers& pristine) {
    if (!CanCountSyscalls()) return "syscalls not counted: no /usr/bin/strace";
    pristine.Restore();
    const auto base = CountSyscalls(site, kStartAndExitKeys);
    const auto change = CountSyscalls(site, kChangeKeys);
    ExpectEveryUserChanged(site.usersPath);
    if (!base || !change) return "syscalls not counted: strace's summary not understood";
    const double records = static_cast<double>(kLargeUserBase);
    const double fileCalls = static_cast<double>(change->fileCalls - base->fileCalls) / records;
    state.counters["syscalls_per_record"] = fileCalls;
    state.counters["all_syscalls_per_record"] = static_cast<double>(change->allCalls - base->allCalls) / records;
    return PerRecordLabel(fileCalls, "file syscalls", kSyscallsPerRecordLimit);
}

void BM_ProgramCreditsForEveryUser(benchmark::State& state) {
    const testkit::Site& site = LargeSite();
    std::vector<double> nets;
    std::vector<double> cps;
    std::vector<double> baselines;
    std::string syscalls;
    try {
        const PristineUsers pristine(site);
        for (auto _ : state) {
            pristine.Restore();
            const double baseline = StartAndExitSeconds(site, 1);
            cps.push_back(CpSeconds(site.usersPath, site.root / "copy.bbs", 1));
            // Put back again, so that the change's start finds the user file
            // as the baseline's did (newly written: the dated backups compare
            // it in full), and the difference is the change alone.
            pristine.Restore();
            const double run = ProgramSeconds(site, kChangeKeys, 1);
            ExpectEveryUserChanged(site.usersPath);
            const double net = std::max(0.0, run - baseline);
            nets.push_back(net);
            baselines.push_back(baseline);
            state.SetIterationTime(net);
        }
        syscalls = SyscallPart(state, site, pristine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(nets) / Median(cps);
    state.counters["ratio"] = ratio;
    state.counters["cp_s"] = Median(cps);
    state.counters["start_exit_s"] = Median(baselines);
    state.SetLabel(RatioLabel(ratio, "cp", kCpLimit) + "; " + syscalls);
}
// Each figure is the difference of two whole runs: more of them, for a
// median that the machine's noise moves less.
BENCHMARK(BM_ProgramCreditsForEveryUser)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
