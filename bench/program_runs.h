// Whole-program runs for the speed targets: the built kestrum started
// headless on a large installation, timed from start to exit, beside the
// floor of the same run (`cat` or `cp` of the same file, timed in the same
// run), so that every figure is a ratio that holds on any machine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/testkit.h"

namespace kestrum::bench {

constexpr long kLargeUserBase = 65535;

// An installation of `users` generated users (planted duplicates among
// them), written once per process and kept for every run.
const testkit::Site& LargeSite();

// The median wall time of `repeats` runs of `run`.
double MedianSeconds(const std::function<void()>& run, int repeats);

// A command started with an argument vector, standard output discarded.
void RunCommand(const std::vector<std::string>& argv);

// The floors: reading the user file once, and copying it (with an fsync of
// the copy for the backup's floor).
double CatSeconds(const std::string& path, int repeats);
double CpSeconds(const std::string& from, const std::string& to, int repeats);
double CpFsyncSeconds(const std::string& from, const std::string& to, int repeats);

// The built program on the site with the key script, as a sysop's session;
// a test of its own end keeps a run that went astray from passing for fast.
testkit::Run RunOnSite(const testkit::Site& site, const std::string& keys);
double ProgramSeconds(const testkit::Site& site, const std::string& keys, int repeats);
// Start, title key, the main menu's Exit: what every run spends besides
// its work.
double StartAndExitSeconds(const testkit::Site& site, int repeats);

// The benchmark's label for a ratio against its limit: "4.2 x cat (at most
// 4 x): NOT MET". Each whole-program benchmark reports its time as manual
// time, its ratio as a counter and this as its label.
std::string RatioLabel(double ratio, const std::string& floorName, double limit);

}  // namespace kestrum::bench
