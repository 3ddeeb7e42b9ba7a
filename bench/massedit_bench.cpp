// A mass change of credits for every user of a full 65,535-user USERS.BBS,
// status lines included, run in-process on the headless back end; beside
// it, the time `cp` takes to copy the same file, as the floor for touching
// that many bytes, and the time of the change's own writes alone: one
// 4-byte pwrite per user, the floor for a change that writes each user's
// field with a system call of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "massedit/fixture_records.h"
#include "massedit/security_menu.h"
#include "tests/testkit/testkit.h"
#include "userbase/user_record.h"

extern char** environ;

namespace kestrum {
namespace {

constexpr int kUsers = 65535;

// One installation for the whole run: writing 66 MB per iteration would
// measure the fixture, not the change.
class FullUserBase {
public:
    FullUserBase() {
        std::vector<massedit::fixture::FixtureUser> users(kUsers);
        for (int i = 0; i < kUsers; ++i) {
            auto& u = users[static_cast<std::size_t>(i)];
            u.name = "Bench User " + std::to_string(i);
            u.security = 10;
        }
        const std::string bytes = massedit::fixture::EncodeFile(users);
        testkit::WriteBytes(dir_ / "c/RA/USERS.BBS", bytes);
        testkit::WriteBytes(dir_ / "KESTRUM.OVR", std::string(6 * 4000, '\0'));
        size_ = bytes.size();
    }
    const testkit::TempDir& dir() const { return dir_; }
    std::size_t size() const { return size_; }

private:
    testkit::TempDir dir_;
    std::size_t size_ = 0;
};

FullUserBase& Fixture() {
    static FullUserBase base;
    return base;
}

void BM_CreditsForEveryUser(benchmark::State& state) {
    FullUserBase& base = Fixture();
    testkit::ScopedCwd cwd(base.dir().path());
    for (auto _ : state) {
        // Security equal to 10 (every user), Credits, 500, then the end key.
        testkit::HeadlessContext ctx("10 <Enter> <Enter> 500 <Enter> <Space>",
                                     {"KESTRUM_DRIVE_C=" + (base.dir() / "c")}, host::Date{12, 22, 2026});
        ctx.k.ra.userBase = "C:\\RA\\";
        massedit::SecurityMenuItems()[0].action(ctx.k);
        if (ctx.backend.keysLeft() != 0) {
            state.SkipWithError("the change did not run to its end line");
            break;
        }
    }
    state.counters["users/s"] = benchmark::Counter(static_cast<double>(kUsers) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreditsForEveryUser)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWithCp(benchmark::State& state) {
    FullUserBase& base = Fixture();
    const std::string source = base.dir() / "c/RA/USERS.BBS";
    const std::string target = base.dir() / "copy.bbs";
    for (auto _ : state) {
        std::vector<std::string> args{"cp", source, target};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start cp");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(base.size()) * state.iterations());
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The credits the change writes (500), one pwrite per user and nothing
// else: the file ends as the change leaves it.
void BM_CreditsPwritesAlone(benchmark::State& state) {
    FullUserBase& base = Fixture();
    const std::string path = base.dir() / "c/RA/USERS.BBS";
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("cannot open the user file");
        return;
    }
    const unsigned char credits[4] = {0xF4, 0x01, 0, 0};
    for (auto _ : state) {
        for (long r = 0; r < kUsers; ++r) {
            if (::pwrite(fd, credits, sizeof credits, userbase::RecordOffset(r, userbase::UserRecord::credits)) != 4) {
                state.SkipWithError("a write failed");
                break;
            }
        }
    }
    ::close(fd);
    state.counters["writes/s"] = benchmark::Counter(static_cast<double>(kUsers) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreditsPwritesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrum
