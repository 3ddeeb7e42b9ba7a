// The program left at a key wait on a real terminal: the built kestrum on a
// pseudo-terminal over a small installation, at the main menu and in a
// check's report viewer. Over two seconds of that idle, its share of a core
// (utime + stime over wall time) and how often it woke (voluntary context
// switches, one per wait that ended): a wait that wakes on its own costs
// both, and a sysop may leave the program open for hours.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

namespace kestrum::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdleWindow = std::chrono::seconds(2);
constexpr auto kScreenLimit = std::chrono::seconds(10);
constexpr double kCpuLimitPercent = 0.5;

constexpr std::string_view kUp = "\x1B[A";
constexpr std::string_view kDown = "\x1B[B";
constexpr std::string_view kLeft = "\x1B[D";
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEscape = "\x1B";

// What a process has used so far. utime + stime count whole clock ticks, a
// quarter of the limit over the window at 100 a second; the scheduler's own
// count of its threads' time on a core, in nanoseconds, is taken beside it
// where the kernel keeps one.
struct ProcessUse {
    double cpuSeconds = 0;
    std::optional<double> exactCpuSeconds;
    long voluntarySwitches = 0;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProcessUse UseOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    ProcessUse use;
    // The name in brackets may hold spaces: the fields are counted after it,
    // utime and stime being the 14th and 15th of the line.
    const std::string stat = ReadWhole(proc + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    long ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n >= 14) ticks += std::stol(field);
    }
    use.cpuSeconds = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::error_code error;
    double onCore = 0;
    bool counted = false;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
        std::istringstream schedstat(ReadWhole(task.path().string() + "/schedstat"));
        long long nanoseconds = 0;
        if (schedstat >> nanoseconds) {
            onCore += static_cast<double>(nanoseconds) / 1e9;
            counted = true;
        }
    }
    if (counted) use.exactCpuSeconds = onCore;
    std::istringstream status(ReadWhole(proc + "/status"));
    for (std::string line; std::getline(status, line);) {
        constexpr std::string_view kName = "voluntary_ctxt_switches:";
        if (line.rfind(kName, 0) == 0) use.voluntarySwitches = std::stol(line.substr(kName.size()));
    }
    return use;
}

// The built program on a terminal of its own, 80 x 25, in the site's work
// folder with the site's environment.
class ProgramOnPty {
public:
    explicit ProgramOnPty(const testkit::Site& site) {
        const std::string binary = testkit::KestrumBinary();
        std::vector<std::string> environment = site.Environment();
        environment.push_back("TERM=xterm");
        environment.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> argv{const_cast<char*>(binary.c_str()), nullptr};
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);

        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("cannot open a pseudo-terminal");
        if (pid_ == 0) {
            if (::chdir(site.work.c_str()) != 0) ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    ~ProgramOnPty() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    ProgramOnPty(const ProgramOnPty&) = delete;
    ProgramOnPty& operator=(const ProgramOnPty&) = delete;

    pid_t pid() const { return pid_; }

    // Types `bytes`, then reads what the program draws until `shown` is in
    // it and a moment passes with nothing more.
    bool typeAndWaitFor(std::string_view bytes, std::string_view shown) {
        shown_.clear();
        if (!bytes.empty() && ::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            return false;
        }
        const auto deadline = Clock::now() + kScreenLimit;
        while (Clock::now() < deadline) {
            const bool quiet = !readFor(std::chrono::milliseconds(200));
            if (quiet && shown_.find(shown) != std::string::npos) return true;
        }
        return false;
    }

    // Types `bytes` and waits for the program to end; whether it ended by
    // itself with status 0. The exit sequence starts a program the bench
    // has not got, whose notice waits for a key.
    bool typeAndWaitForTheEnd(std::string_view bytes) {
        shown_.clear();
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
        bool noticeAnswered = false;
        const auto deadline = Clock::now() + kScreenLimit;
        while (Clock::now() < deadline) {
            const bool quiet = !readFor(std::chrono::milliseconds(20));
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            if (quiet && !noticeAnswered && shown_.find("press a key") != std::string::npos) {
                noticeAnswered = ::write(master_, " ", 1) == 1;
            }
        }
        return false;
    }

private:
    // Whether anything came within `limit`.
    bool readFor(std::chrono::milliseconds limit) {
        pollfd wait{master_, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(limit.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) return false;
        shown_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::string shown_;
};

// The keys from the title screen to a screen where the program waits for a
// key, each with a word the screen then shows (or nothing, and only a pause
// in the drawing), and the keys that end the program from there. The words
// have no spaces: a frame sends only the cells that changed.
struct IdleScreen {
    std::vector<std::pair<std::string_view, std::string_view>> stepsIn;
    std::vector<std::string_view> keysOut;
};

const IdleScreen kMainMenu{
    {{"", "continue"}, {" ", "MENU"}},
    {kUp, kEnter},  // the Exit item
};

// The checks menu's Names check, which finds the demo's planted names.
const IdleScreen kReportViewer{
    {{"", "continue"}, {" ", "MENU"}, {kLeft, ""}, {kDown, ""}, {kDown, ""}, {kDown, ""}, {kDown, ""}, {kEnter, "Up/Down"}},
    {kEscape, kEscape},  // out of the viewer, then the checks menu's Escape
};

// "0.000 % of a core (0.00 % in clock ticks; under 0.5 %)": not met when
// either count reaches the limit.
std::string IdleLabel(double cpuPercent, std::optional<double> exactCpuPercent) {
    const bool met = cpuPercent < kCpuLimitPercent && exactCpuPercent.value_or(0) < kCpuLimitPercent;
    char exact[32] = "";
    if (exactCpuPercent) std::snprintf(exact, sizeof exact, "%.3f %% of a core (", *exactCpuPercent);
    char text[128];
    std::snprintf(text, sizeof text, "%s%.2f %% in clock ticks; under %.1f %%%s%s", exact, cpuPercent,
                  kCpuLimitPercent, exactCpuPercent ? ")" : "", met ? "" : ": NOT MET");
    return text;
}

void MeasureIdle(benchmark::State& state, const IdleScreen& screen) {
    for (auto _ : state) {
        testkit::Site site;
        demo::InstallationOptions options;
        options.usageCfgDir = site.work;
        demo::WriteInstallation(site.drive, options);

        ProgramOnPty program(site);
        for (const auto& [keys, shown] : screen.stepsIn) {
            if (!program.typeAndWaitFor(keys, shown)) {
                state.SkipWithError(("no " + std::string(shown) + " on the screen").c_str());
                return;
            }
        }
        const ProcessUse before = UseOf(program.pid());
        const auto start = Clock::now();
        std::this_thread::sleep_for(kIdleWindow);
        const ProcessUse after = UseOf(program.pid());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);

        const double cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds;
        state.counters["cpu_percent"] = cpuPercent;
        state.counters["wakeups_per_s"] =
            static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / seconds;
        std::optional<double> exactCpuPercent;
        if (before.exactCpuSeconds && after.exactCpuSeconds) {
            exactCpuPercent = 100.0 * (*after.exactCpuSeconds - *before.exactCpuSeconds) / seconds;
            state.counters["cpu_exact_percent"] = *exactCpuPercent;
        }
        state.SetLabel(IdleLabel(cpuPercent, exactCpuPercent));

        for (std::size_t i = 0; i + 1 < screen.keysOut.size(); ++i) {
            if (!program.typeAndWaitFor(screen.keysOut[i], "")) {
                state.SkipWithError("the program stopped drawing on the way out");
                return;
            }
        }
        if (!program.typeAndWaitForTheEnd(screen.keysOut.back())) {
            state.SkipWithError("the program did not end through its own exit");
            return;
        }
    }
}

void BM_IdleAtTheMainMenu(benchmark::State& state) { MeasureIdle(state, kMainMenu); }
BENCHMARK(BM_IdleAtTheMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleInTheReportViewer(benchmark::State& state) { MeasureIdle(state, kReportViewer); }
BENCHMARK(BM_IdleInTheReportViewer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
