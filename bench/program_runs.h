// Whole-program runs for the speed targets: the built kestrum started
// headless on a large installation, timed from start to exit, beside the
// floor of the same run (`cat` or `cp` of the same file, timed in the same
// run), so that every figure is a ratio that holds on any machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/testkit/testkit.h"

namespace kestrum::bench {

constexpr long kLargeUserBase = 65535;

// An installation of `users` generated users (planted duplicates among
// them), written once per process and kept for every run.
const testkit::Site& LargeSite();
// An installation of a few users, for what a run costs besides reading and
// copying a large user file.
const testkit::Site& TinySite();
// The large installation's users with handles made of a few common words
// (one word in a hundred, two in the rest): tens of millions of similar
// handles, for what a check costs that finds far more than its report holds.
const testkit::Site& CommonWordsSite();

// The middle figure (the upper one of the two middle ones); 0 when empty.
double Median(std::vector<double> figures);
// The median wall time of `repeats` runs of `run`.
double MedianSeconds(const std::function<void()>& run, int repeats);

// A command started with an argument vector, standard output discarded.
void RunCommand(const std::vector<std::string>& argv);

// Puts a file back as it stood (cp, then sync of the copy), so that a run
// that writes the user file starts from the same bytes on disk each time.
void RestoreFile(const std::string& from, const std::string& to);

// The floors: reading the user file once, and copying it (with an fsync of
// the copy for the backup's floor).
double CatSeconds(const std::string& path, int repeats);
double CpSeconds(const std::string& from, const std::string& to, int repeats);
double CpFsyncSeconds(const std::string& from, const std::string& to, int repeats);

// The built program on the site with the key script, as a sysop's session;
// a test of its own end keeps a run that went astray from passing for fast.
// `wrapper` starts the run (a measuring program before the built one).
testkit::Run RunOnSite(const testkit::Site& site, const std::string& keys,
                       const std::vector<std::string>& wrapper = {});
double ProgramSeconds(const testkit::Site& site, const std::string& keys, int repeats);
// Start, title key, the main menu's Exit: what every run spends besides
// its work.
// The last key answers the line that says QD.EXE is not there.
inline constexpr const char* kStartAndExitKeys = "<Space> <Down> <Down> <Enter> <Space>";
double StartAndExitSeconds(const testkit::Site& site, int repeats);

// One run of the built program, timed from start to exit, with the peak
// resident memory of the program alone (-1 when not measured).
struct MeasuredRun {
    double seconds = 0;
    long peakKb = -1;
    testkit::Run run;
};
MeasuredRun TimeRun(const testkit::Site& site, const std::string& keys);
// The peak comes from /usr/bin/time, which starts the program from a
// process of its own: the ru_maxrss that wait4 or RUSAGE_CHILDREN give
// this process for a child it starts counts this process's own peak too
// (the child lives in its parent's memory until it execs), and this one has
// held the large installation's 66 MB while writing it.
bool CanMeasurePeakMemory();
// As TimeRun, with the peak memory when /usr/bin/time is there.
MeasuredRun MeasureRun(const testkit::Site& site, const std::string& keys);

// A subcommand of the built program on the site (`arguments` after the
// program's name), its standard output thrown away: its wall time, its peak
// memory when /usr/bin/time is there, and what it wrote on standard error.
// A status above 1 (1 is findings) is an error.
MeasuredRun MeasureCommand(const testkit::Site& site, const std::vector<std::string>& arguments);

// The system calls of one untimed run under `strace -f -c`: those that move
// file bytes or positions (lseek, read, write, pread64, pwrite64) and all of
// them. Nothing when strace is missing or its summary cannot be read.
struct SyscallCounts {
    long fileCalls = 0;
    long allCalls = 0;
};
bool CanCountSyscalls();
std::optional<SyscallCounts> CountSyscalls(const testkit::Site& site, const std::string& keys);
// The counts of an `strace -c` summary.
std::optional<SyscallCounts> ParseStraceSummary(const std::string& summary);

// The benchmark's label for a ratio against its limit: "4.2 x cat (at most
// 4 x): NOT MET". Each whole-program benchmark reports its time as manual
// time, its ratio as a counter and this as its label.
std::string RatioLabel(double ratio, const std::string& floorName, double limit);
// "peak 27.1 MB (at most 40 MB): met", for a further target of the same
// benchmark, joined to its ratio's label with "; ".
std::string PeakMemoryLabel(double peakMb, double limitMb);
// "1.02 file syscalls per record (at most 2): met".
std::string PerRecordLabel(double perRecord, const std::string& what, double limit);

}  // namespace kestrum::bench
