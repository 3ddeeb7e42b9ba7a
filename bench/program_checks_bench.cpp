// Each of the eight checks as a whole program on 65,535 users: start, the
// checks menu, Enter on the check, the written report, the key that leaves
// the viewer, Escape to exit. Its time is taken net of a start-and-exit run
// of the same iteration and set against `cat` of the user file timed beside
// it; its peak memory is the program's own.
//
// Then `kestrum check` from the command line: each check beside the same
// check in the full-screen program, `check all` beside `cat`, and the peak
// memory of `check all` with and without every finding printed, also on a
// user base whose handles are a few common words; and the index check on
// the same users with their USERSIDX.BBS, LASTREAD.BBS and USERSXI.BBS.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "checks/check_table.h"
#include "checks/report.h"
#include "tools/demo/user_fixture.h"
#include "tools/demo/user_generator.h"

namespace kestrum::bench {
namespace {

constexpr double kExactLimit = 4;       // x cat: password, birth date, birthday, garbage
constexpr double kSimilarLimit = 10;    // x cat: handles, names, data and voice phone
constexpr double kPeakLimitMb = 40;
// A report: five header lines (the third holds the title), the findings,
// a blank line and the end line.
constexpr std::size_t kHeaderLines = 5;
constexpr std::size_t kTitleLine = 2;
constexpr std::size_t kTrailerLines = 2;

int MenuIndex(std::string_view name) {
    for (int i = 0; i < checks::kCheckCount; ++i) {
        if (checks::kChecks[i].name == name) return i;
    }
    throw std::logic_error("no such check in the menu");
}

// Title key, Left to the checks menu, down to the check, Enter; the first
// Escape leaves the viewer, the second the checks menu, which exits.
std::string CheckKeys(int menuIndex) {
    std::string keys = "<Space> <Left>";
    for (int i = 0; i < menuIndex; ++i) keys += " <Down>";
    return keys + " <Enter> <Esc> <Esc> <Space>";
}

// The lines of a report, without their CR LF.
std::vector<std::string> ReportLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", from)) {
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    if (from != bytes.size()) lines.push_back(bytes.substr(from));
    return lines;
}

// The number of findings of the report the run has just written, or an
// error when the report is not whole: a run that went astray must not pass
// for fast. The planted duplicates give every check findings.
long Findings(const std::string& report, const checks::CheckDefinition& check) {
    if (!std::filesystem::exists(report)) throw std::runtime_error("no report " + report);
    std::vector<std::string> lines = ReportLines(testkit::ReadBytes(report));
    // A full report's last line says what it left out.
    if (!lines.empty() && lines.back().rfind("... list stops at ", 0) == 0) lines.pop_back();
    if (lines.size() < kHeaderLines + 1 + kTrailerLines) {
        throw std::runtime_error(report + " holds no findings (" + std::to_string(lines.size()) + " lines)");
    }
    if (lines[kTitleLine].find(std::string(check.title)) == std::string::npos) {
        throw std::runtime_error(report + " lacks its title");
    }
    if (lines.back().find("END REPORT") == std::string::npos) throw std::runtime_error(report + " lacks its end line");
    // A telephone check's labels are the numbers: any finding is of its kind.
    bool ofItsKind = false;
    for (const checks::CheckedField& f : check.fields) ofItsKind = ofItsKind || f.entryLabel.empty();
    for (std::size_t i = kHeaderLines; i < lines.size() - kTrailerLines; ++i) {
        if (lines[i].size() != static_cast<std::size_t>(checks::kReportLineLength)) {
            throw std::runtime_error(report + " has a finding of " + std::to_string(lines[i].size()) + " characters");
        }
        for (const checks::CheckedField& f : check.fields) {
            ofItsKind = ofItsKind || lines[i].find(std::string(f.entryLabel)) != std::string::npos;
        }
    }
    if (!ofItsKind) throw std::runtime_error(report + " has no finding of its kind");
    return static_cast<long>(lines.size() - kHeaderLines - kTrailerLines);
}

void BM_ProgramCheck(benchmark::State& state, std::string_view name, double limit) {
    const testkit::Site& site = LargeSite();
    const int menuIndex = MenuIndex(name);
    const checks::CheckDefinition& check = checks::kChecks[menuIndex];
    const std::string report = site.work + "/" + std::string(check.reportFile);
    const std::string keys = CheckKeys(menuIndex);
    std::vector<double> nets;
    std::vector<double> cats;
    std::vector<double> baselines;
    long peakKb = -1;
    long findings = 0;
    try {
        for (auto _ : state) {
            std::filesystem::remove(report);
            const MeasuredRun baseline = MeasureRun(site, kStartAndExitKeys);
            cats.push_back(CatSeconds(site.usersPath, 1));
            const MeasuredRun run = MeasureRun(site, keys);
            findings = Findings(report, check);
            const double net = std::max(0.0, run.seconds - baseline.seconds);
            nets.push_back(net);
            baselines.push_back(baseline.seconds);
            peakKb = std::max(peakKb, run.peakKb);
            state.SetIterationTime(net);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(nets) / Median(cats);
    state.counters["ratio"] = ratio;
    state.counters["cat_s"] = Median(cats);
    state.counters["start_exit_s"] = Median(baselines);
    state.counters["findings"] = static_cast<double>(findings);
    std::string label = RatioLabel(ratio, "cat", limit);
    if (peakKb >= 0) {
        const double peakMb = static_cast<double>(peakKb) / 1024.0;
        state.counters["peak_mb"] = peakMb;
        label += "; " + PeakMemoryLabel(peakMb, kPeakLimitMb);
    } else {
        label += "; peak memory not measured: no /usr/bin/time";
    }
    state.SetLabel(label);
}

constexpr int kIterations = 3;

BENCHMARK_CAPTURE(BM_ProgramCheck, Password, "password", kExactLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, BirthDate, "dob", kExactLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, Birthday, "birthday", kExactLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, Garbage, "garbage", kExactLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, Handles, "handles", kSimilarLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, Names, "names", kSimilarLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, DataPhone, "data", kSimilarLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramCheck, VoicePhone, "voice", kSimilarLimit)
    ->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);

// ---- kestrum check from the command line ----------------------------------------

constexpr double kCommandLimit = 1.3;  // x the full-screen check of the same base
constexpr double kCheckAllLimit = 12;  // x cat
constexpr const char* kToday = "12-22-2026";

std::vector<std::string> CheckCommand(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "check");
    arguments.insert(arguments.end(), {"--today", kToday});
    return arguments;
}

// The findings the summary lines on standard error count ("names: 801
// findings or more, ..." counts 801).
long SummedFindings(const std::string& summary) {
    long found = 0;
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        found += std::atol(line.c_str() + colon + 2);
    }
    return found;
}

void SetPeak(benchmark::State& state, std::string& label, long peakKb) {
    if (peakKb < 0) {
        label += "; peak memory not measured: no /usr/bin/time";
        return;
    }
    const double peakMb = static_cast<double>(peakKb) / 1024.0;
    state.counters["peak_mb"] = peakMb;
    label += "; " + PeakMemoryLabel(peakMb, kPeakLimitMb);
}

// `kestrum check NAME --no-report` beside the checks menu's run of the same
// check, net of a start and exit.
void BM_CommandCheck(benchmark::State& state, std::string_view name) {
    const testkit::Site& site = LargeSite();
    const std::string keys = CheckKeys(MenuIndex(name));
    std::vector<double> commands;
    std::vector<double> menus;
    long peakKb = -1;
    long findings = 0;
    try {
        for (auto _ : state) {
            const MeasuredRun baseline = TimeRun(site, kStartAndExitKeys);
            const MeasuredRun menu = TimeRun(site, keys);
            const MeasuredRun command = MeasureCommand(site, CheckCommand({std::string(name), "--no-report"}));
            findings = SummedFindings(command.run.stderrText);
            if (findings <= 0) throw std::runtime_error("no findings: " + command.run.stderrText);
            menus.push_back(std::max(1e-6, menu.seconds - baseline.seconds));
            commands.push_back(command.seconds);
            peakKb = std::max(peakKb, command.peakKb);
            state.SetIterationTime(command.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(commands) / Median(menus);
    state.counters["ratio"] = ratio;
    state.counters["menu_s"] = Median(menus);
    state.counters["findings"] = static_cast<double>(findings);
    std::string label = RatioLabel(ratio, "full-screen check", kCommandLimit);
    SetPeak(state, label, peakKb);
    state.SetLabel(label);
}

// A check on the command line beside `cat` of the user file it reads:
// `arguments` after `check`, within `limit` times; `mustFind` when a run
// that found nothing went astray.
void CommandBesideCat(benchmark::State& state, const testkit::Site& site, const std::vector<std::string>& arguments,
                      double limit, bool mustFind) {
    std::vector<double> commands;
    std::vector<double> cats;
    long peakKb = -1;
    long findings = 0;
    try {
        for (auto _ : state) {
            cats.push_back(CatSeconds(site.usersPath, 1));
            const MeasuredRun command = MeasureCommand(site, CheckCommand(arguments));
            findings = SummedFindings(command.run.stderrText);
            if (mustFind && findings <= 0) throw std::runtime_error("no findings: " + command.run.stderrText);
            commands.push_back(command.seconds);
            peakKb = std::max(peakKb, command.peakKb);
            state.SetIterationTime(command.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(commands) / Median(cats);
    state.counters["ratio"] = ratio;
    state.counters["cat_s"] = Median(cats);
    state.counters["findings"] = static_cast<double>(findings);
    std::string label = RatioLabel(ratio, "cat", limit);
    SetPeak(state, label, peakKb);
    state.SetLabel(label);
}

// `kestrum check all --no-report` beside cat of the user file.
void BM_CommandCheckAll(benchmark::State& state) {
    CommandBesideCat(state, LargeSite(), {"all", "--no-report"}, kCheckAllLimit, false);
}

// The peak memory of one run, which must not grow with the findings it
// prints: its label names the findings it counted.
void BM_CommandCheckPeak(benchmark::State& state, const testkit::Site& (*site)(), std::vector<std::string> arguments) {
    long peakKb = -1;
    long findings = 0;
    try {
        for (auto _ : state) {
            const MeasuredRun command = MeasureCommand(site(), CheckCommand(arguments));
            findings = SummedFindings(command.run.stderrText);
            peakKb = command.peakKb;
            state.SetIterationTime(command.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["findings"] = static_cast<double>(findings);
    std::string label = std::to_string(findings) + " findings";
    SetPeak(state, label, peakKb);
    state.SetLabel(label);
}

#define KESTRUM_COMMAND_CHECK(Name, name)                       \
    BENCHMARK_CAPTURE(BM_CommandCheck, Name, name)              \
        ->UseManualTime()                                       \
        ->Iterations(kIterations)                               \
        ->Unit(benchmark::kMillisecond)

KESTRUM_COMMAND_CHECK(Password, "password");
KESTRUM_COMMAND_CHECK(BirthDate, "dob");
KESTRUM_COMMAND_CHECK(Birthday, "birthday");
KESTRUM_COMMAND_CHECK(Garbage, "garbage");
KESTRUM_COMMAND_CHECK(Handles, "handles");
KESTRUM_COMMAND_CHECK(Names, "names");
KESTRUM_COMMAND_CHECK(DataPhone, "data");
KESTRUM_COMMAND_CHECK(VoicePhone, "voice");

BENCHMARK(BM_CommandCheckAll)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

const testkit::Site& Demo() { return LargeSite(); }
const testkit::Site& CommonWords() { return CommonWordsSite(); }

// The large installation's users with the companions the index check
// reads: USERSIDX.BBS as the demo writer indexes them, LASTREAD.BBS, and
// an extension record each in USERSXI.BBS; one index entry in a hundred
// wrong, and the last user's pointer shared with the first's.
testkit::Site* MakeIndexedSite(bool everyEntryWrong) {
    auto* site = new testkit::Site;
    site->WriteConfig();
    demo::GeneratedUsers generated = demo::GenerateUsers(1996, static_cast<std::size_t>(kLargeUserBase));
    std::vector<demo::UserFixture>& users = generated.users;
    for (std::size_t u = 0; u < users.size(); ++u) users[u].extensionRecord = static_cast<std::uint32_t>(u + 1);
    users.back().extensionRecord = 1;
    const std::vector<std::uint8_t> bytes = demo::EncodeUserFile(users);
    site->WriteUsers(std::string(bytes.begin(), bytes.end()));
    std::vector<std::uint8_t> index = demo::EncodeUserIndex(users);
    for (std::size_t at = 0; at < index.size(); at += everyEntryWrong ? 1 : 800) index[at] ^= 1;
    testkit::WriteBytes(site->userDir + "/USERSIDX.BBS", std::string(index.begin(), index.end()));
    testkit::WriteBytes(site->userDir + "/LASTREAD.BBS", std::string(users.size() * 400, '\0'));
    testkit::WriteBytes(site->userDir + "/USERSXI.BBS", std::string((users.size() + 1) * 200, '\0'));
    return site;
}

const testkit::Site& Indexed() {
    static const testkit::Site* site = MakeIndexedSite(false);
    return *site;
}
// Every name and handle out of step: 131,070 findings, to show that the
// check's memory does not grow with what it finds.
const testkit::Site& IndexedAllWrong() {
    static const testkit::Site* site = MakeIndexedSite(true);
    return *site;
}

// `kestrum check index` beside `cat` of the user file it reads with the
// index beside it.
void BM_CommandCheckIndex(benchmark::State& state) {
    CommandBesideCat(state, Indexed(), {"index", "--no-report"}, kExactLimit, true);
}

BENCHMARK(BM_CommandCheckIndex)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, IndexAllWrongEveryFinding, IndexedAllWrong,
                  std::vector<std::string>{"index", "--all-findings", "--csv"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, IndexedAll, Indexed, std::vector<std::string>{"all", "--no-report"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Every finding printed: text (whose widths take a first pass), CSV, JSON.
BENCHMARK_CAPTURE(BM_CommandCheckPeak, AllReports, Demo, std::vector<std::string>{"all"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, AllEveryFinding, Demo, std::vector<std::string>{"all", "--no-report", "--all-findings"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, CommonWordsAll, CommonWords, std::vector<std::string>{"all", "--no-report"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, CommonWordsHandlesEveryFinding, CommonWords,
                  std::vector<std::string>{"handles", "--no-report", "--all-findings", "--json"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CommandCheckPeak, CommonWordsAllEveryFinding, CommonWords,
                  std::vector<std::string>{"all", "--all-findings", "--csv"})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
