/*
 * Measures the checks on generated user bases and prints the results as one table. For each size
 * RunChecksBenchTable writes a user base and a work folder, then times each check on them; checks
 * that compare pairs get two more measurements, one at kPlainSize and one at the largest size. The
 * generating and the timing run in forked children through InChild, which gets seconds and
 * findings back over a pipe and peak memory from the kernel's account of the child. Nothing else a
 * child holds in memory comes back, so the user base is passed on as a file.
 */
#include "bench/checks_bench.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "checks/check_screen.h"
#include "checks/check_table.h"
#include "checks/plain_pass.h"
#include "checks/work_file.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/user_generator.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 1996;
constexpr long kSizes[] = {2000, 10000, 65535};
// Must be one of kSizes: the plain pass is run only when the loop over the sizes reaches this
// value, and its column would otherwise read "failed".
constexpr long kPlainSize = 2000;

struct Sample {
    // Below zero marks a measurement that failed; Cell tests this field alone.
    double seconds = -1;
    long findings = -1;
    long peakKb = -1;
};

// What a child process sends back through its pipe.
struct ChildResult {
    double seconds;
    long findings;
};

// Runs `work` in a child process so that its peak memory is its own and a
// large fixture never stays in this process.
template <typename Work>
Sample InChild(const Work& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // The child gets a copy of the stdio buffers, and text still waiting in them could be printed
    // twice if the child flushed its copy.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(fds[0]);
        // Stays at -1 when the work throws, so the parent still receives a whole result, one that
        // Cell shows as failed.
        ChildResult r{-1, -1};
        try {
            r = work();
        } catch (...) {
        }
        const ssize_t ignored = ::write(fds[1], &r, sizeof r);
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult r{-1, -1};
    // The read ends when the child has written its result or has died. The parent's own write end
    // has to be closed by now, or a child that died without writing would leave this read waiting
    // for good.
    const ssize_t got = ::read(fds[0], &r, sizeof r);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (got != static_cast<ssize_t>(sizeof r)) return {};
    // On Linux ru_maxrss is in kilobytes. It covers the child's whole life, so preparation done
    // before the clock starts counts in the memory though not in the seconds.
    return Sample{r.seconds, r.findings, usage.ru_maxrss};
}

// A drive C with RA\USERS.BBS of generated users and a working folder.
struct Site {
    testkit::TempDir root;
    // Built from root, which therefore has to be declared before drive and work.
    std::string drive = root / "c";
    std::string work = root / "work";
};

void WriteUserBase(const Site& site, long users) {
    // Done in a child because the later children are forked from this process and would start with
    // the generated users in their memory.
    InChild([&] {
        const demo::GeneratedUsers generated = demo::GenerateUsers(kSeed, static_cast<std::size_t>(users));
        const std::vector<std::uint8_t> bytes = demo::EncodeUserFile(generated.users);
        testkit::WriteBytes(site.drive + "/RA/USERS.BBS", std::string(bytes.begin(), bytes.end()));
        return ChildResult{0, 0};
    });
    std::filesystem::create_directories(site.work);
    const std::string ovr = testkit::KestrumOvr();
    if (std::filesystem::exists(ovr)) {
        std::filesystem::copy_file(ovr, site.work + "/KESTRUM.OVR");
    } else {
        // Where the real overlay file is not at hand, 52,000 zero bytes take its place.
        testkit::WriteBytes(site.work + "/KESTRUM.OVR", std::string(13 * 4000, '\0'));
    }
}

std::unique_ptr<testkit::HeadlessContext> Context(const Site& site, const std::string& keys) {
    // The date is fixed, so a run does not depend on the day it is made.
    auto ctx = std::make_unique<testkit::HeadlessContext>(
        keys, std::vector<std::string>{"RA=C:\\RA", "KESTRUM_DRIVE_C=" + site.drive}, host::Date{12, 22, 2026});
    ctx->k.ra.userBase = "C:\\RA\\";
    return ctx;
}

long Findings(const std::string& report) {
    long lines = 0;
    const std::string bytes = testkit::ReadBytes(report);
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    // Seven lines of a report are taken as not being findings: 20 lines give 13. Five lines or
    // fewer count as none.
    return lines > 5 ? lines - 7 : 0;
}

// Enter on the item to the written report; the key ends the viewer or the
// notice.
Sample TimeCheck(const Site& site, int item) {
    return InChild([&] {
        // The working folder changes in the child alone, so the parent and the next measurement
        // are not affected.
        const testkit::ScopedCwd in(site.work);
        auto ctx = Context(site, "<Esc>");
        const auto start = Clock::now();
        checks::RunCheckOnScreen(ctx->k, checks::kChecks[item]);
        const std::chrono::duration<double> took = Clock::now() - start;
        // The time was taken above, so reading the report back to count its lines is not part of
        // it.
        return ChildResult{took.count(), Findings(site.work + "/" + std::string(checks::kChecks[item].reportFile))};
    });
}

// The check's work file, built as a check builds it, before the clock runs.
const checks::CheckDefinition& BuildWorkFileFor(Kestrum& k, int item) {
    const checks::CheckDefinition& check = checks::kChecks[item];
    // Both callers open the file by this same name, relative to the working folder they have just
    // entered.
    checks::BuildWorkFile(k, "USERS.VEK", check.offset(), check.bytes);
    return check;
}

// The pair comparisons alone, with one positioned read per pair.
Sample TimePlainPass(const Site& site, int item) {
    return InChild([&] {
        const testkit::ScopedCwd in(site.work);
        auto ctx = Context(site, "");
        const checks::CheckDefinition& check = BuildWorkFileFor(ctx->k, item);
        // The work file is already built here, so only the pass itself is timed.
        const auto start = Clock::now();
        const auto found = checks::PlainPairFindings(ctx->k, check, "USERS.VEK");
        const std::chrono::duration<double> took = Clock::now() - start;
        return ChildResult{took.count(), static_cast<long>(found.size())};
    });
}

// Every pair of the largest base compared with no report limit, so that
// no early stop hides the cost of the comparisons.
Sample TimeUncapped(const Site& site, int item) {
    return InChild([&] {
        const testkit::ScopedCwd in(site.work);
        auto ctx = Context(site, "");
        const checks::CheckDefinition& check = BuildWorkFileFor(ctx->k, item);
        // The clock starts before the load, so the seconds cover reading the work file into memory
        // and making the rule as well as the comparisons.
        const auto start = Clock::now();
        const checks::WorkImage image = checks::LoadWorkFile(ctx->k, "USERS.VEK", checks::WorkRecordSize(check));
        const auto rule = check.makeRule(check, image);
        long found = 0;
        // Findings are only counted, not kept, so a large number of them does not add to the peak
        // memory.
        rule->Find(0, image.count() - 1, checks::kEveryFinding, [&](const checks::Finding&) { ++found; });
        const std::chrono::duration<double> took = Clock::now() - start;
        return ChildResult{took.count(), found};
    });
}

std::string Cell(const Sample& s) {
    if (s.seconds < 0) return "        failed        ";
    char text[64];
    // The peak goes from kilobytes to megabytes: 51200 is shown as 50.0 MB.
    std::snprintf(text, sizeof text, "%7.3f s %7ld %5.1f MB", s.seconds, s.findings,
                  static_cast<double>(s.peakKb) / 1024.0);
    return text;
}

}  // namespace

void RunChecksBenchTable() {
    // One row of samples for each check, filled in the order of kSizes; the heading prints its
    // columns in that same order.
    std::vector<std::vector<Sample>> fast(checks::kCheckCount);
    std::vector<Sample> plain(checks::kCheckCount);
    std::vector<Sample> uncapped(checks::kCheckCount);
    for (const long users : kSizes) {
        // A fresh site for each size, shared by all the checks of that size.
        Site site;
        WriteUserBase(site, users);
        for (int item = 0; item < checks::kCheckCount; ++item) {
            fast[static_cast<std::size_t>(item)].push_back(TimeCheck(site, item));
            // 2,000 users form 1,999,000 pairs and 65,535 form 2,147,385,345, so a read for each
            // pair is measured at the small size only.
            if (users == kPlainSize && checks::kChecks[item].pairs()) {
                plain[static_cast<std::size_t>(item)] = TimePlainPass(site, item);
            }
            if (users == kSizes[2] && checks::kChecks[item].pairs()) {
                uncapped[static_cast<std::size_t>(item)] = TimeUncapped(site, item);
            }
        }
    }
    std::printf("\nDuplicate and quality checks, Enter to written report (seconds, findings, peak memory)\n");
    std::printf("%-11s", "check");
    for (const long users : kSizes) std::printf(" | %14ld users     ", users);
    std::printf(" | pair per read, %ld users | no 801 limit, %ld users\n", kPlainSize, kSizes[2]);
    for (int item = 0; item < checks::kCheckCount; ++item) {
        const auto i = static_cast<std::size_t>(item);
        std::printf("%-11s", std::string(checks::kChecks[item].reportFile).c_str());
        for (const Sample& s : fast[i]) std::printf(" | %s", Cell(s).c_str());
        // Checks without pairs were never given these two measurements; their samples still hold
        // -1 and would print as failed.
        if (!checks::kChecks[item].pairs()) {
            std::printf(" | (no pairs)\n");
        } else {
            std::printf(" | %s     | %s\n", Cell(plain[i]).c_str(), Cell(uncapped[i]).c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace kestrum::bench
