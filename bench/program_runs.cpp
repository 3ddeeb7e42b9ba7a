/*
 * Runs the built program and small commands such as cp as child processes, times them from start
 * to exit on a steady clock, and turns the figures into labels. The sites are built on first use
 * and then shared by reference, so a run that writes the user file leaves it changed for the next
 * one until RestoreFile puts it back. Key-script runs go through RunOnSite, which throws when a
 * run did not reach the program's exit. Measuring tools are put in front of the program as a
 * wrapper and leave their result in a scratch file that is parsed afterwards.
 */
#include "bench/program_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/demo/user_fixture.h"
#include "tools/demo/user_generator.h"
#include "tools/demo/word_lists.h"

// POSIX leaves this declaration to the program; RunCommand passes it on so that the child gets the
// same environment.
extern char** environ;

namespace kestrum::bench {

namespace {

using Clock = std::chrono::steady_clock;
// Fixed, so that each process generates the same users and figures from different runs compare
// like with like.
constexpr unsigned kSeed = 1996;
constexpr long kTinyUserBase = 5;
const char* const kTimeProgram = "/usr/bin/time";
const char* const kStraceProgram = "/usr/bin/strace";

// The caller owns the result. The accessors below hold it in a static pointer and do not delete
// it, so the references they hand out stay valid until the process ends.
testkit::Site* MakeSite(long users) {
    auto* site = new testkit::Site;
    site->WriteConfig();
    const demo::GeneratedUsers generated = demo::GenerateUsers(kSeed, static_cast<std::size_t>(users));
    const std::vector<std::uint8_t> bytes = demo::EncodeUserFile(generated.users);
    site->WriteUsers(std::string(bytes.begin(), bytes.end()));
    return site;
}

// The generated users, their handles one or two of the first twelve of the
// demo writer's handle words.
testkit::Site* MakeCommonWordsSite(long users) {
    auto* site = new testkit::Site;
    site->WriteConfig();
    demo::GeneratedUsers generated = demo::GenerateUsers(kSeed, static_cast<std::size_t>(users));
    const auto words = demo::HandleWords().first(12);
    std::mt19937 rng(kSeed);
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    for (demo::UserFixture& u : generated.users) {
        u.handle = std::string(words[word(rng)]);
        // The draw is 0 to 99 and only 0 leaves a single word. The second word may repeat the
        // first, so there are at most 12 + 12 * 12 = 156 different handles for all users.
        if (percent(rng) != 0) u.handle += " " + std::string(words[word(rng)]);
    }
    const std::vector<std::uint8_t> bytes = demo::EncodeUserFile(generated.users);
    site->WriteUsers(std::string(bytes.begin(), bytes.end()));
    return site;
}

bool Executable(const char* path) { return ::access(path, X_OK) == 0; }

// The peak resident memory /usr/bin/time wrote: its last line.
long PeakKbIn(const std::string& peakFile) {
    std::istringstream lines(testkit::ReadBytes(peakFile));
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) last = line;
    }
    // The empty test is needed on its own, because all_of is true for an empty string.
    if (last.empty() || !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw std::runtime_error("no peak memory from /usr/bin/time");
    }
    return std::atol(last.c_str());
}

// False for an empty word, a sign, a decimal point or a percent sign, so atol afterwards sees
// plain digits only.
bool AllDigits(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const testkit::Site& LargeSite() {
    // Kept for the whole process: writing 66 MB per run would measure the
    // fixture. Its folder goes with the process's temporary files.
    static const testkit::Site* site = MakeSite(kLargeUserBase);
    return *site;
}

const testkit::Site& TinySite() {
    static const testkit::Site* site = MakeSite(kTinyUserBase);
    return *site;
}

const testkit::Site& CommonWordsSite() {
    static const testkit::Site* site = MakeCommonWordsSite(kLargeUserBase);
    return *site;
}

// Takes its own copy, since sorting would otherwise reorder the caller's figures. For 4, 1, 3, 2
// the index is 4 / 2 = 2 in the sorted list, which gives 3.
double Median(std::vector<double> figures) {
    if (figures.empty()) return 0;
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

double MedianSeconds(const std::function<void()>& run, int repeats) {
    std::vector<double> times;
    // A count of zero or less still makes one run, so Median does not get an empty list and report
    // 0 seconds.
    for (int i = 0; i < std::max(1, repeats); ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return Median(times);
}

// The vector must hold at least the program's name, which is looked up through PATH.
void RunCommand(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // posix_spawnp wants non-const pointers. They point into the caller's strings, which outlive
    // the call.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects descriptor 1 in the child alone; standard error stays the parent's, so a failing
    // command's message can still be seen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal counts as failure just as a non-zero status does: a cp that broke off
    // early would otherwise give a short time for the floor.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

void RestoreFile(const std::string& from, const std::string& to) {
    RunCommand({"cp", from, to});
    // Flushes the copy now, so that its write-back does not fall into the run timed next.
    RunCommand({"sync", to});
}

double CatSeconds(const std::string& path, int repeats) {
    return MedianSeconds([&] { RunCommand({"cat", path}); }, repeats);
}

double CpSeconds(const std::string& from, const std::string& to, int repeats) {
    return MedianSeconds([&] { RunCommand({"cp", from, to}); }, repeats);
}

// Here the sync is inside the timed function, so the figure includes getting the copy onto the
// disk.
double CpFsyncSeconds(const std::string& from, const std::string& to, int repeats) {
    return MedianSeconds(
        [&] {
            RunCommand({"cp", from, to});
            RunCommand({"sync", to});
        },
        repeats);
}

testkit::Run RunOnSite(const testkit::Site& site, const std::string& keys,
                       const std::vector<std::string>& wrapper) {
    testkit::Run run = site.Start(keys, wrapper);
    // An empty trace is tested first, because back() on an empty container is undefined.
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
    return ProgramSeconds(site, kStartAndExitKeys, repeats);
}

bool CanMeasurePeakMemory() { return Executable(kTimeProgram); }

MeasuredRun TimeRun(const testkit::Site& site, const std::string& keys) {
    MeasuredRun measured;
    const auto start = Clock::now();
    measured.run = RunOnSite(site, keys);
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return measured;
}

MeasuredRun MeasureRun(const testkit::Site& site, const std::string& keys) {
    // Without the measuring program the run is still timed, and peakKb keeps its -1.
    if (!CanMeasurePeakMemory()) return TimeRun(site, keys);
    MeasuredRun measured;
    const testkit::TempDir scratch;
    const std::string peakFile = scratch / "peak.txt";
    const auto start = Clock::now();
    // The format %M gives the peak resident set in kilobytes, and -o keeps it apart from what the
    // program itself writes on standard error.
    measured.run = RunOnSite(site, keys, {kTimeProgram, "-f", "%M", "-o", peakFile});
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The figure is the last line: a line about the program's end may
    // come before it.
    std::istringstream lines(testkit::ReadBytes(peakFile));
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) last = line;
    }
    if (!AllDigits(last)) throw std::runtime_error("no peak memory from " + std::string(kTimeProgram));
    measured.peakKb = std::atol(last.c_str());
    return measured;
}

// A subcommand has no key script, so its exit status decides, not the trace. The arguments must
// not be empty, as the error message takes the first one.
MeasuredRun MeasureCommand(const testkit::Site& site, const std::vector<std::string>& arguments) {
    MeasuredRun measured;
    const testkit::TempDir scratch;
    const std::string peakFile = scratch / "peak.txt";
    testkit::RunOptions options({}, site.work, site.Environment());
    options.arguments = arguments;
    options.stdoutPath = "/dev/null";
    if (CanMeasurePeakMemory()) options.wrapper = {kTimeProgram, "-f", "%M", "-o", peakFile};
    const auto start = Clock::now();
    measured.run = testkit::RunKestrum(options);
    measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (measured.run.exitStatus > 1) {
        throw std::runtime_error("kestrum " + arguments.front() + " failed: " + measured.run.stderrText);
    }
    // The same test that set the wrapper above: without the wrapper there is no peak file to read.
    if (CanMeasurePeakMemory()) measured.peakKb = PeakKbIn(peakFile);
    return measured;
}

bool CanCountSyscalls() { return Executable(kStraceProgram); }

// A missing strace or an unreadable summary gives nothing, whereas a run that went astray throws
// from RunOnSite.
std::optional<SyscallCounts> CountSyscalls(const testkit::Site& site, const std::string& keys) {
    if (!CanCountSyscalls()) return std::nullopt;
    const testkit::TempDir scratch;
    const std::string summary = scratch / "strace.txt";
    // With -f, threads and child processes are counted too; -c writes a table of totals instead of
    // a line per call.
    RunOnSite(site, keys, {kStraceProgram, "-f", "-c", "-o", summary});
    return ParseStraceSummary(testkit::ReadBytes(summary));
}

std::optional<SyscallCounts> ParseStraceSummary(const std::string& summary) {
    static const std::set<std::string> kFileCalls{"lseek", "read", "write", "pread64", "pwrite64"};
    SyscallCounts counts;
    bool total = false;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        // "% time  seconds  usecs/call  calls  [errors]  syscall"
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // Skips the heading and the dashed rules, whose fourth word is not a number. The errors
        // column may be blank, but it comes after the calls: "12.50 0.000100 5 20 3 read" and the
        // same row without the 3 both give 20.
        if (words.size() < 5 || !AllDigits(words[3])) continue;
        const long calls = std::atol(words[3].c_str());
        if (words.back() == "total") {
            counts.allCalls = calls;
            total = true;
        } else if (kFileCalls.count(words.back()) != 0) {
            counts.fileCalls += calls;
        }
    }
    // Without a total row the text is no complete summary, and counts of zero would pass for a
    // measurement.
    if (!total) return std::nullopt;
    return counts;
}

// The verdict compares the unrounded ratio: 1.504 against 1.5 prints "1.50 x cp (at most 1.5 x):
// NOT MET". A ratio that is not a number also reads NOT MET, as the comparison is then false.
std::string RatioLabel(double ratio, const std::string& floorName, double limit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f x %s (at most %.1f x): %s", ratio, floorName.c_str(), limit,
                  ratio <= limit ? "met" : "NOT MET");
    return text;
}

std::string PeakMemoryLabel(double peakMb, double limitMb) {
    // snprintf cuts the text to fit and still ends it with a null.
    char text[96];
    std::snprintf(text, sizeof text, "peak %.1f MB (at most %.0f MB): %s", peakMb, limitMb,
                  peakMb <= limitMb ? "met" : "NOT MET");
    return text;
}

std::string PerRecordLabel(double perRecord, const std::string& what, double limit) {
    // The verdict stands last, so a long `what` that overfills the buffer would cut it off first.
    // A figure exactly at the limit is met.
    char text[128];
    std::snprintf(text, sizeof text, "%.2f %s per record (at most %.0f): %s", perRecord, what.c_str(), limit,
                  perRecord <= limit ? "met" : "NOT MET");
    return text;
}

}  // namespace kestrum::bench
