// The journal's readers against its length, as whole programs: `kestrum
// log` and `kestrum undo --dry-run` after one change of every one of 65,535
// users and after forty (rotated at 64 MiB on the way, as a sysop's would
// be), each set against the same after one. Both read from the journal's
// end, so forty changes must cost about what one does. `kestrum log
// --records` reads every line, but prints each write as it is read: its
// peak memory after forty must be about what it is after one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "massedit/change_journal.h"
#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum::bench {
namespace {

constexpr long kUsers = 65535;
constexpr double kLimit = 1.5;

// An installation whose journal holds `changes` changes of every user,
// written through the journal itself.
class JournalOf {
public:
    explicit JournalOf(int changes) {
        site_.WriteConfig();
        site_.WriteUsers(massedit::fixture::EncodeFile(std::vector<massedit::fixture::FixtureUser>(3)));
        testkit::ScopedCwd cwd(site_.work);
        testkit::HeadlessContext ctx("", site_.Environment(), host::Date{12, 22, 2026});
        ctx.k.ra.userBase = site_.userBase;
        for (int c = 0; c < changes; ++c) {
            auto journal = massedit::ChangeJournal::Begin(ctx.k, "where all: credits = " + std::to_string(c));
            if (!journal) throw std::runtime_error("the journal cannot be written");
            for (long r = 0; r < kUsers; ++r) {
                const std::uint8_t oldBytes[] = {static_cast<std::uint8_t>(c), 0, 0, 0};
                const std::uint8_t newBytes[] = {static_cast<std::uint8_t>(c + 1), 0, 0, 0};
                journal->record(r, "Bench User " + std::to_string(r), r * 1016 + 440, oldBytes, newBytes, 4);
                if (journal->batched() >= (1u << 20) && !journal->flush()) throw std::runtime_error("flush");
            }
            if (!journal->end(kUsers)) throw std::runtime_error("the journal cannot be ended");
        }
    }
    double Seconds(const std::vector<std::string>& command) const {
        testkit::RunOptions options({}, site_.work, site_.Environment());
        options.arguments = command;
        options.arguments->insert(options.arguments->end(), {"--today", "12-22-2026"});
        return MedianSeconds([&] { testkit::RunKestrum(options); }, 5);
    }
    MeasuredRun Measure(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return MeasureCommand(site_, command);
    }

private:
    testkit::Site site_;
};

const JournalOf& AfterOne() {
    static const JournalOf journal(1);
    return journal;
}

const JournalOf& AfterForty() {
    static const JournalOf journal(40);
    return journal;
}

void RatioOfFortyToOne(benchmark::State& state, const std::vector<std::string>& command) {
    double ratio = 0;
    for (auto _ : state) {
        const double one = AfterOne().Seconds(command);
        const double forty = AfterForty().Seconds(command);
        ratio = forty / one;
        state.SetIterationTime(forty);
    }
    state.counters["ratio"] = ratio;
    state.SetLabel(RatioLabel(ratio, "after one change", kLimit));
}

void BM_LogAfterFortyChangesOfEveryUser(benchmark::State& state) { RatioOfFortyToOne(state, {"log"}); }

void BM_UndoAfterFortyChangesOfEveryUser(benchmark::State& state) {
    RatioOfFortyToOne(state, {"undo", "--dry-run"});
}

// Aligned text, the form that must know its columns' widths before its
// first row.
void BM_LogRecordsPeakAfterFortyChangesOfEveryUser(benchmark::State& state) {
    if (!CanMeasurePeakMemory()) {
        state.SkipWithError("no /usr/bin/time to measure the peak with");
        return;
    }
    double ratio = 0;
    double fortyMb = 0;
    for (auto _ : state) {
        const MeasuredRun one = AfterOne().Measure({"log", "--records"});
        const MeasuredRun forty = AfterForty().Measure({"log", "--records"});
        ratio = static_cast<double>(forty.peakKb) / static_cast<double>(one.peakKb);
        fortyMb = static_cast<double>(forty.peakKb) / 1024.0;
        state.SetIterationTime(forty.seconds);
    }
    state.counters["ratio"] = ratio;
    state.counters["peak_mb"] = fortyMb;
    char peak[48];
    std::snprintf(peak, sizeof peak, "peak %.1f MB, ", fortyMb);
    state.SetLabel(peak + RatioLabel(ratio, "the peak after one change", kLimit));
}

}  // namespace

BENCHMARK(BM_LogRecordsPeakAfterFortyChangesOfEveryUser)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogAfterFortyChangesOfEveryUser)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAfterFortyChangesOfEveryUser)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace kestrum::bench
