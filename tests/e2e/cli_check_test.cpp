// `kestrum check` through the built program: on the demo writer's user base
// every check writes the very report the checks menu writes, and prints the
// report's findings in its order with both users' record numbers; past the
// report's limit --all-findings prints every pair; the exit statuses; CSV
// and JSON read back by Python.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "host/cp437.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// One row drives both sides of the comparison: name is the word given to the check command,
// menuItem counts the Down keys that reach the same check in the menu, and report is the file that
// both ways write.
struct NamedCheck {
    const char* name;
    int menuItem;  // in the checks menu
    const char* report;
};

// The rows stand in menu order, so a row's index equals its menuItem. CliCheckPastTheLimit takes
// kChecks[7] for the password check, so a new or moved row must keep that index right.
constexpr NamedCheck kChecks[] = {
    {"voice", 0, "VOICE.DUP"}, {"dob", 1, "DOB.DUP"},       {"birthday", 2, "BIRTH.DUP"},   {"data", 3, "DATA.DUP"},
    {"names", 4, "NAME.DUP"},  {"handles", 5, "HANDLE.DUP"}, {"garbage", 6, "GARBLE.DUP"}, {"password", 7, "PASS.DUP"},
};

// GoogleTest finds this overload through the argument's namespace and prints the check's name for
// a failing parameter instead of the struct's raw bytes.
void PrintTo(const NamedCheck& c, std::ostream* os) { *os << c.name; }

// Splits at each end mark and drops whatever follows the last one: "a\nb" split at "\n" gives just
// "a". Callers whose last piece has no end mark must add one first.
std::vector<std::string> Lines(const std::string& text, const char* end) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + std::strlen(end)) {
        lines.push_back(text.substr(at, next - at));
    }
    return lines;
}

// The entry lines of a report: after its five header lines, up to the blank one.
std::vector<std::string> ReportEntries(const std::string& report) {
    const std::vector<std::string> lines = Lines(report, "\r\n");
    std::vector<std::string> entries;
    // The closing "blank" line is 76 spaces, not an empty string. A report of five lines or fewer
    // gives no entries.
    for (std::size_t i = 5; i < lines.size() && lines[i] != std::string(76, ' '); ++i) entries.push_back(lines[i]);
    return entries;
}

// Reports hold CP437 bytes and the CSV holds UTF-8, so an entry goes through here before the two
// are compared. The cast keeps bytes above 127 from turning negative where char is signed.
std::string Utf8(const std::string& cp437) {
    std::string out;
    for (char c : cp437) out += host::Cp437ToUtf8(static_cast<std::uint8_t>(c));
    return out;
}

std::string TrimRight(std::string s) {
    // For a string of spaces alone, find_last_not_of returns npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// One printed finding, from the CSV that Python's csv module read back:
// check, field, first, first-name, first-value, second, second-name, second-value.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    // Python undoes the CSV quoting and joins the fields with the 0x1F separator, so commas and
    // quotes inside a name cannot be mistaken for field borders.
    const testkit::Run read = testkit::RunPython(
        "import csv, sys\n"
        "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
        "    print('\\x1f'.join(row))\n",
        {path});
    EXPECT_EQ(read.exitStatus, 0) << read.stderrText;
    std::vector<std::vector<std::string>> rows;
    // The added separator saves the last field, which Lines would otherwise drop. A row of eight
    // fields arrives with seven separators and needs the eighth, even when its last fields are
    // empty.
    for (const std::string& line : Lines(read.stdoutText, "\n")) rows.push_back(Lines(line + "\x1f", "\x1f"));
    return rows;
}

class CliCheck : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        demo::InstallationOptions options;
        options.userCount = 400;
        demo::WriteInstallation(drive, options);
    }
    // The checks menu's report, made in a folder of its own.
    std::string MenuReport(const NamedCheck& c) {
        // The menu and the command write the same file name, so a separate folder keeps this
        // report from standing in for the command's own in the work folder.
        const std::string folder = root / "menu";
        MakeWorkFolder(folder);
        std::string keys = "<Space> <Left>";
        // The checks menu opens on its first item, so names, item 4, takes four Down keys.
        for (int i = 0; i < c.menuItem; ++i) keys += " <Down>";
        const testkit::Run run = StartIn(folder, keys + " <Enter> <Esc>");
        EXPECT_EQ(run.trace.back(), "END keys-exhausted");
        return testkit::ReadBytes(folder + "/" + c.report);
    }
    // Puts the subcommand first and a fixed date last. Reports carry the day they were made, so
    // without the date a byte-for-byte match with the menu's report would not hold.
    testkit::Run Check(std::vector<std::string> args) const {
        args.insert(args.begin(), "check");
        args.insert(args.end(), {"--today", "12-22-2026"});
        return Command(args);
    }
};

// CliCheck already derives from Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CliCheckEach : public CliCheck, public ::testing::WithParamInterface<NamedCheck> {};

TEST_P(CliCheckEach, WritesTheMenusReportAndPrintsItsFindingsInItsOrder) {
    const NamedCheck& c = GetParam();
    const std::string byMenu = MenuReport(c);
    ASSERT_FALSE(byMenu.empty());
    const testkit::Run run = Check({c.name, "--csv", "--output", work + "/findings.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(testkit::ReadBytes(work + "/" + c.report), byMenu) << "the same report, byte for byte";

    const std::vector<std::string> entries = ReportEntries(byMenu);
    const auto rows = ReadCsv(work + "/findings.csv");
    // Guards rows[0] and keeps rows.size() - 1 from wrapping round on an empty file.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"check", "field", "first", "first-name", "first-value", "second",
                                                 "second-name", "second-value"}));
    // Row 0 is the header, so entry i pairs with row i + 1. This must stop the test on a mismatch,
    // because the loop indexes rows by the entry count.
    ASSERT_EQ(rows.size() - 1, entries.size()) << "one printed finding per report entry";
    EXPECT_GT(entries.size(), 0u) << "the demo plants findings for every check";
    const bool garbage = std::string(c.name) == "garbage";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]);
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[0], c.name);
        const std::string entry = Utf8(entries[i]);
        // The report's first column is 20 wide. Padding lets a short name fill the same 20 glyphs
        // before both sides are trimmed.
        const std::string padded = row[3] + std::string(20, ' ');
        EXPECT_EQ(TrimRight(testkit::Glyphs(entry, 0, 20)), TrimRight(testkit::Glyphs(padded, 0, 20)));
        if (garbage) {
            // A garbage finding concerns one user, so the second record number is empty and the
            // entry names the field instead: "handle" must appear as "(HANDLE) contains garbage".
            EXPECT_EQ(row[5], "");
            EXPECT_NE(entry.find("(" + std::string(row[1] == "name" ? "NAME" : row[1] == "handle" ? "HANDLE" : "LOCATION") +
                                 ") contains garbage"),
                      std::string::npos);
        } else {
            // Compared as numbers, since as text "10" would sort before "9".
            EXPECT_LT(std::stol(row[2]), std::stol(row[5])) << "pairs in (first, second) order";
            // The report ends with the second user's name, cut to 20.
            const std::string second = TrimRight(testkit::Glyphs(row[6], 0, 20));
            const std::string trimmed = TrimRight(entry);
            EXPECT_EQ(trimmed.substr(trimmed.size() - second.size()), second);
        }
    }
    // The text stops before any plural ending, so it matches both "1 finding" and "12 findings".
    EXPECT_NE(run.stderrText.find(std::string(c.name) + ": " + std::to_string(entries.size()) + " finding"),
              std::string::npos)
        << run.stderrText;
}

// The check's name becomes the test's suffix, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(EveryCheck, CliCheckEach, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// 45 users of one password make 990 pairs, more than a report's 801.
class CliCheckPastTheLimit : public CliCheck {
protected:
    // Replaces CliCheck's set-up without calling it, so these 45 users are the whole base and the
    // pairs come to 45 * 44 / 2 = 990.
    void SetUp() override {
        std::vector<demo::UserFixture> users;
        for (int u = 0; u < 45; ++u) {
            demo::UserFixture f;
            f.name = "User " + std::to_string(100 + u);
            f.handle = f.name;
            // The same value in every user makes each pair a finding.
            f.passwordCrcOverride = 77;
            users.push_back(f);
        }
        demo::InstallationOptions options;
        options.users = users;
        demo::WriteInstallation(drive, options);
    }
};

TEST_F(CliCheckPastTheLimit, AllFindingsListsEveryPairAndTheReportKeepsItsLimit) {
    const std::string byMenu = MenuReport(kChecks[7]);
    const testkit::Run capped = Check({"password", "--csv", "--output", work + "/capped.csv"});
    ASSERT_EQ(capped.exitStatus, 0) << capped.stderrText;
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP"), byMenu);
    // One header row and the 801 listed findings; the summary on stderr still gives the full 990.
    EXPECT_EQ(ReadCsv(work + "/capped.csv").size(), 1u + 801u);
    EXPECT_NE(capped.stderrText.find("password: 990 findings, the first 801 listed"), std::string::npos)
        << capped.stderrText;

    const testkit::Run all = Check({"password", "--all-findings", "--csv", "--output", work + "/all.csv"});
    ASSERT_EQ(all.exitStatus, 0) << all.stderrText;
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP"), byMenu) << "the report keeps its 801";
    const auto rows = ReadCsv(work + "/all.csv");
    ASSERT_EQ(rows.size(), 1u + 990u);
    // Starts past the header and follows the pairs in order: user 0 fills rows 1 to 44 with
    // partners 1 to 44, and row 45 is (1, 2). Record numbers count from 0.
    std::size_t row = 1;
    for (int a = 0; a < 45; ++a) {
        for (int b = a + 1; b < 45; ++b, ++row) {
            ASSERT_EQ(rows[row][2], std::to_string(a)) << row;
            ASSERT_EQ(rows[row][5], std::to_string(b)) << row;
            EXPECT_EQ(rows[row][4], "") << "no password's CRC is printed";
        }
    }
}

TEST_F(CliCheck, ExitStatusesAndNoReport) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Findings alone give 0, and --fail-on-findings turns them into 1. An unknown check or option
    // gives 2.
    const Case cases[] = {
        {{"password", "--fail-on-findings", "--no-report"}, 1},
        {{"password", "--no-report"}, 0},
        {{"password", "names", "--fail-on-findings", "--no-report", "--json"}, 1},
        {{"shoes"}, 2},
        {{"password", "--bogus"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const testkit::Run run = Check(c.args);
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
    }
    // The "--bogus" case does not pass --no-report, so this also shows that a refused command line
    // leaves no report behind.
    EXPECT_FALSE(testkit::Exists(work + "/PASS.DUP")) << "--no-report writes none";
    EXPECT_FALSE(testkit::Exists(work + "/NAME.DUP"));

    // Nothing found: no status 1 even when asked for.
    demo::InstallationOptions clean;
    clean.userCount = 50;
    clean.plantDuplicates = false;
    // The planted installation goes first, so that nothing of it remains under the new one.
    fs::remove_all(drive);
    demo::WriteInstallation(drive, clean);
    const testkit::Run none = Check({"password", "--fail-on-findings"});
    EXPECT_EQ(none.exitStatus, 0) << none.stderrText;
    // The first newline is also the last character, so the output is a single line.
    EXPECT_EQ(none.stdoutText.find('\n'), none.stdoutText.size() - 1) << "the header alone" << none.stdoutText;
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP").size(), 388u) << "the menus' report of nothing found";
}

// The birth dates dob and birthday compare are printed as `users` prints
// dates: YYYY-MM-DD with the century of --today, and one that is no date as
// stored.
class CliCheckDates : public CliCheck {
protected:
    void SetUp() override {
        std::vector<demo::UserFixture> users;
        for (const char* birth : {"03-14-58", "06-06-26", "02-30-90", "03-14-58", "06-06-26", "02-30-90"}) {
            demo::UserFixture f;
            f.name = "User " + std::to_string(users.size());
            f.birthDate = birth;
            users.push_back(f);
        }
        demo::InstallationOptions options;
        options.users = users;
        demo::WriteInstallation(drive, options);
    }
};

TEST_F(CliCheckDates, TheComparedBirthDatesAreIsoDates) {
    for (const char* check : {"dob", "birthday"}) {
        SCOPED_TRACE(check);
        const testkit::Run run =
            Command({"check", check, "--no-report", "--csv", "--today", "06-15-2025", "--output", work + "/dates.csv"});
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        std::vector<std::string> found;
        for (const auto& row : ReadCsv(work + "/dates.csv")) found.push_back(row[2] + " " + row[4] + " " + row[5] + " " + row[7]);
        EXPECT_EQ(found, (std::vector<std::string>{"first first-value second second-value", "0 1958-03-14 3 1958-03-14",
                                                   "1 1926-06-06 4 1926-06-06", "2 02-30-90 5 02-30-90"}));
    }
}

TEST_F(CliCheck, JsonIsReadBackByJsonLoads) {
    const testkit::Run run = Check({"names", "garbage", "--json", "--no-report"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    testkit::WriteBytes(work + "/findings.json", run.stdoutText);
    // Comparing found with names + garbage proves that the findings come in the order the checks
    // were asked for, with no other check among them. The type tests reject record numbers written
    // as strings, and a garbage finding must carry null for its second user.
    const testkit::Run read = testkit::RunPython(
        "import json, sys\n"
        "found = json.loads(open(sys.argv[1], encoding='utf-8').read())\n"
        "names = [f for f in found if f['check'] == 'names']\n"
        "garbage = [f for f in found if f['check'] == 'garbage']\n"
        "print(len(names) > 0, len(garbage) > 0, found == names + garbage)\n"
        "print(all(type(f['first']) is int and type(f['second']) is int and f['first'] < f['second'] for f in names))\n"
        "print(all(f['second'] is None and f['field'] in ('name', 'handle', 'location') for f in garbage))\n"
        "print(all(f['first-value'] == f['first-name'] for f in names))\n",
        {work + "/findings.json"});
    EXPECT_EQ(read.stdoutText, "True True True\nTrue\nTrue\nTrue\n") << read.stderrText;
}

// With fewer findings than a report holds, printing every finding as it is
// found gives what printing the report's findings at the end gives, in
// each form, for every check at once.
TEST_F(CliCheck, EveryFindingStreamedPrintsWhatTheReportsFindingsPrint) {
    for (const char* form : {"--csv", "--json", ""}) {
        SCOPED_TRACE(form);
        std::vector<std::string> args{"all", "--no-report"};
        if (*form != '\0') args.push_back(form);
        const testkit::Run held = Check(args);
        args.push_back("--all-findings");
        const testkit::Run streamed = Check(args);
        ASSERT_EQ(held.exitStatus, 0) << held.stderrText;
        ASSERT_EQ(streamed.exitStatus, 0) << streamed.stderrText;
        EXPECT_EQ(held.stderrText.find("listed"), std::string::npos) << "no report of 400 users is full";
        EXPECT_GT(std::count(held.stdoutText.begin(), held.stdoutText.end(), '\n'), 100);
        EXPECT_EQ(streamed.stdoutText, held.stdoutText);
        EXPECT_EQ(streamed.stderrText, held.stderrText);
    }
}

// A report the pass could not write is no report: the check says which and
// why, with status 3, and prints no findings as if it had run to its end.
TEST_F(CliCheck, AReportThatCouldNotBeWrittenIsStatusThreeWithTheReason) {
    const std::string report = work + "/NAME.DUP";
    const std::string earlier = "an earlier run's report\r\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
        bool unprivileged = false;
    };
    const Case cases[] = {
        {"a folder at its name", [&] { fs::create_directory(report); }, "it is a folder"},
        // A report of another user's, read-only, in a folder where only the
        // owner of a file may delete it: it can be neither rewritten nor
        // taken away.
        {"an earlier report that cannot be written",
         [&] {
             testkit::WriteBytes(report, earlier);
             fs::permissions(report, fs::perms(0444));
             fs::permissions(work, fs::perms::all | fs::perms::sticky_bit);
         },
         "access is denied", true},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(report);
        testkit::RunOptions options({}, work, Environment());
        if (c.unprivileged) {
            if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) {
                skipped = c.what;
                continue;
            }
            options.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            fs::permissions(root.path(), fs::perms::all);
            for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
                fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
            }
        }
        c.make();
        options.arguments = {"check", "names", "--today", "12-22-2026"};
        const testkit::Run run = testkit::RunKestrum(options);
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_EQ(run.stderrText,
                  "kestrum: names: Writing the report file NAME.DUP: " + c.reason + " (= " + report + ")\n");
        EXPECT_EQ(run.stdoutText, "") << "no findings of a check without its report";
        if (c.unprivileged) {
            EXPECT_EQ(testkit::ReadBytes(report), earlier);
        }
    }
    // The report must be another user's, and file modes must stop this one.
    if (!skipped.empty()) GTEST_SKIP() << skipped << ": needs root and setpriv";
}

// The findings of a report that fills the disk: the check has no result.
TEST_F(CliCheck, AReportCutShortIsStatusThreeAndNoFindings) {
    // Room for the 388 bytes of the header, not for the findings behind it.
    testkit::RunOptions options({}, work, Environment());
    options.wrapper = testkit::FileSizeLimitWrapper(1000);
    options.arguments = std::vector<std::string>{"check", "names", "--today", "12-22-2026"};
    const testkit::Run run = testkit::RunKestrum(options);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.stderrText, "kestrum: names: Writing the report file NAME.DUP: the disk is full (= " + work +
                                  "/NAME.DUP)\n");
    EXPECT_EQ(run.stdoutText, "");
    EXPECT_FALSE(testkit::Exists(work + "/NAME.DUP")) << "no header alone stands for a result";
}

}  // namespace
}  // namespace kestrum
