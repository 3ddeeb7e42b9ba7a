#include "bench/program_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "tools/demo/user_fixture.h"
#include "tools/demo/user_generator.h"

extern char** environ;

namespace kestrum::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned kSeed = 1996;

testkit::Site* MakeLargeSite() {
    auto* site = new testkit::Site;
    site->WriteConfig();
    const demo::GeneratedUsers generated = demo::GenerateUsers(kSeed, static_cast<std::size_t>(kLargeUserBase));
    const std::vector<std::uint8_t> bytes = demo::EncodeUserFile(generated.users);
    site->WriteUsers(std::string(bytes.begin(), bytes.end()));
    return site;
}

}  // namespace

const testkit::Site& LargeSite() {
    // Kept for the whole process: writing 66 MB per run would measure the
    // fixture. Its folder goes with the process's temporary files.
    static const testkit::Site* site = MakeLargeSite();
    return *site;
}

double MedianSeconds(const std::function<void()>& run, int repeats) {
    std::vector<double> times;
    for (int i = 0; i < std::max(1, repeats); ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void RunCommand(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

double CatSeconds(const std::string& path, int repeats) {
    return MedianSeconds([&] { RunCommand({"cat", path}); }, repeats);
}

double CpSeconds(const std::string& from, const std::string& to, int repeats) {
    return MedianSeconds([&] { RunCommand({"cp", from, to}); }, repeats);
}

double CpFsyncSeconds(const std::string& from, const std::string& to, int repeats) {
    return MedianSeconds(
        [&] {
            RunCommand({"cp", from, to});
            RunCommand({"sync", to});
        },
        repeats);
}

testkit::Run RunOnSite(const testkit::Site& site, const std::string& keys) {
    testkit::Run run = site.Start(keys);
    if (run.trace.empty() || run.trace.back() != "END exit") {
        throw std::runtime_error("the run did not end at Exit: " +
                                 (run.trace.empty() ? std::string("no trace") : run.trace.back()));
    }
    return run;
}

double ProgramSeconds(const testkit::Site& site, const std::string& keys, int repeats) {
    return MedianSeconds([&] { RunOnSite(site, keys); }, repeats);
}

double StartAndExitSeconds(const testkit::Site& site, int repeats) {
    return ProgramSeconds(site, "<Space> <Down> <Down> <Enter>", repeats);
}

std::string RatioLabel(double ratio, const std::string& floorName, double limit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f x %s (at most %.1f x): %s", ratio, floorName.c_str(), limit,
                  ratio <= limit ? "met" : "NOT MET");
    return text;
}

}  // namespace kestrum::bench
