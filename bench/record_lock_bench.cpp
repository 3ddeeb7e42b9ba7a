// The record locks a change takes beside a live BBS, and what they cost: a
// change of the credits of every one of 65,535 users, in-process through
// the write gate, with its locks (an OFD lock a run of records with the
// flock around it, the run's pages synced before it is let go) and the
// same change with them switched off, timed in turns. Target: with locks
// within 1.5 times without.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "massedit/mass_change.h"
#include "massedit/write_gate.h"
#include "userbase/field_table.h"
#include "userbase/user_record.h"

namespace kestrum::bench {
namespace {

constexpr double kLockLimit = 1.5;

class QuietFace final : public massedit::GateFace {
public:
    bool writeWhileOnLine(const userbase::CallersOnline&) override { return false; }
    void refused(const massedit::GateRefusal&) override { throw std::runtime_error("the gate refused the change"); }
};

struct NoSink final : massedit::MassChangeSink {};

// The large installation's user file in a site of its own, run in-process.
class LockSite {
public:
    LockSite() {
        site_.WriteConfig();
        site_.WriteUsers(testkit::ReadBytes(LargeSite().usersPath));
        site_.WriteBlankScreenLibrary(6);
    }
    // One change of every user's credits to `value`; its seconds.
    double Change(long value, bool locks) {
        testkit::ScopedCwd cwd(site_.work);
        // A fresh journal each time: the change, not a journal grown by
        // every iteration before it.
        std::filesystem::remove(site_.journalPath);
        auto& ctx = site_.StartInProcess("", host::Date{12, 22, 2026});
        ctx.k.startupBackupTaken = true;
        static const userbase::NumberField credits{"", userbase::UserRecord::credits, 15, 2147483647, 4, true};
        massedit::MassChange change;
        change.what = "credits";
        change.writes = [w = massedit::NumberWrite(credits, value)](const massedit::RecordBytes&) {
            return massedit::FieldWrites{w};
        };
        QuietFace face;
        NoSink sink;
        const auto start = std::chrono::steady_clock::now();
        auto session = massedit::OpenWrite(ctx.k, "credits", face);
        if (!session) throw std::runtime_error("no change opened");
        session->setRecordLocks(locks);
        const auto done = massedit::RunMassChange(ctx.k, *session, change, sink, massedit::CloseCheck::Checked);
        session->end(done.changed);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done.changed != kLargeUserBase) throw std::runtime_error("the change missed users");
        return seconds;
    }

private:
    testkit::Site site_;
};

void BM_RecordLocksOnAChangeOfEveryUser(benchmark::State& state) {
    std::vector<double> locked;
    std::vector<double> unlocked;
    try {
        LockSite site;
        long value = 5000;
        for (auto _ : state) {
            unlocked.push_back(site.Change(++value, false));
            const double withLocks = site.Change(++value, true);
            locked.push_back(withLocks);
            state.SetIterationTime(withLocks);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(locked) / Median(unlocked);
    state.counters["ratio"] = ratio;
    state.counters["without_locks_s"] = Median(unlocked);
    state.SetLabel(RatioLabel(ratio, "the change without locks", kLockLimit));
}
BENCHMARK(BM_RecordLocksOnAChangeOfEveryUser)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace kestrum::bench
