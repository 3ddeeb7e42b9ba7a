// kestrum purge --inactive DAYS: the dry run lists exactly the users the
// real run marks deleted (and those skipped without a last call), the real
// run writes only their Deleted bit, and Undo puts every byte back.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;

// Plants seven users around the edges of the purge's rule and compares the list of a dry run, the
// bytes a real run writes and the bytes after an undo. A user's place in kUsers is its record
// number, which is how the tests name whom they expect: 1 and 5 purged, 4 skipped. SetUp encodes
// the users, writes the last calls into the encoded bytes and keeps the result in before, from
// which each expected file is built.
struct Planted {
    const char* name;
    const char* lastCall;
    std::uint8_t attributes1;
};

// On 12-22-2026, 90 days back is 09-23-2026.
constexpr Planted kUsers[] = {
    {"The Sysop", "01-01-90", 0},   {"Old Timer", "01-01-20", 0}, {"Recent", "12-20-26", 0},
    {"Kept", "01-01-20", 0x10},     {"Never Called", "        ", 0}, {"Just Outside", "09-22-26", 0},
    {"Gone Already", "01-01-20", 1},
};

class CliPurge : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        std::vector<FixtureUser> users;
        for (const Planted& p : kUsers) {
            FixtureUser u;
            u.name = p.name;
            u.attributes1 = p.attributes1;
            users.push_back(u);
        }
        before = EncodeFile(users);
        for (std::size_t i = 0; i < std::size(kUsers); ++i) {
            // The date goes in as raw text at the record's own offset, so the blank date of Never
            // Called reaches the file as eight spaces.
            before = WithBytes(before, At(static_cast<long>(i), R::lastDate), kUsers[i].lastCall);
        }
        WriteUsers(before);
    }
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
};

// The record numbers of CSV rows (after the header) whose last field is `what`.
std::set<long> RowsSaying(const std::string& csv, const std::string& what) {
    std::set<long> records;
    std::istringstream in(csv);
    std::string line;
    // The header row is dropped first, as it has no leading number for stol to read.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // CSV rows end in CR LF and getline takes off only the LF; with the CR left on, no row
        // would end in `what`.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The length test comes first because the subtraction is unsigned and would wrap on a line
        // shorter than `what`.
        if (line.size() >= what.size() && line.compare(line.size() - what.size(), what.size(), what) == 0) {
            // stol stops at the first comma, so "1,Old Timer,2020-01-01,purged" gives 1.
            records.insert(std::stol(line));
        }
    }
    return records;
}

TEST_F(CliPurge, TheDryRunListsWhomTheRunMarksAndUndoPutsThemBack) {
    const testkit::Run dry = Cli({"purge", "--inactive", "90", "--dry-run", "--csv"});
    ASSERT_EQ(dry.exitStatus, 0) << dry.stderrText;
    // Comparing whole sets also proves who is not purged: the sysop in record 0 despite an old
    // date, Kept with 0x10, and Gone Already, whose deleted bit is set. Just Outside last called
    // on 09-22, 91 days back, and so is in.
    EXPECT_EQ(RowsSaying(dry.stdoutText, "purged"), (std::set<long>{1, 5})) << dry.stdoutText;
    EXPECT_EQ(RowsSaying(dry.stdoutText, "skipped: no last call"), (std::set<long>{4})) << dry.stdoutText;
    EXPECT_NE(dry.stdoutText.find("1,Old Timer,2020-01-01,purged"), std::string::npos) << dry.stdoutText;
    EXPECT_EQ(ReadUsers(), before) << "a dry run writes nothing";
    EXPECT_FALSE(testkit::Exists(journalPath));

    const testkit::Run run = Cli({"purge", "--inactive", "90", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText,
              "Marked 2 users deleted, inactive for more than 90 days; 1 skipped without a last call\n");
    // Both users had attributes of 0, so setting the deleted bit gives exactly 0x01, and any other
    // byte the run touched shows up as a difference.
    std::string expected = WithBytes(before, At(1, R::attributes1), "\x01");
    expected = WithBytes(expected, At(5, R::attributes1), "\x01");
    EXPECT_EQ(Difference(expected, ReadUsers()), "");

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliPurge, RefusesBadDaysAndLeavesACallerOnLineAlone) {
    struct Case {
        std::vector<std::string> command;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {{"purge", "--inactive", "0", "--yes"}, 2, "--inactive wants a whole number of days from 1 to 36500"},
        {{"purge", "--inactive", "ninety", "--yes"}, 2, "not \"ninety\""},
        {{"purge", "--inactive", "36501", "--yes"}, 2, "not \"36501\""},
        {{"purge", "--inactive", "90", "--where", "security>", "--yes"}, 2, ""},
    };
    for (const Case& c : cases) {
        // The trace names the days and, when there is a fifth word, that too: "90 security>" for
        // the last case, just "0" for the first.
        SCOPED_TRACE(c.command[2] + (c.command.size() > 4 ? " " + c.command[4] : ""));
        const testkit::Run run = Cli(c.command);
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
        // An empty `said` is found in any text, so the last case checks the status alone.
        EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
        EXPECT_EQ(ReadUsers(), before);
    }
    // Old Timer is on line: the purge marks Just Outside and leaves Old
    // Timer's record alone; --force-online marks both.
    std::string useron(214, '\0');
    // The length byte 9 matches "old timer", written in lower case to show that the name is
    // matched to Old Timer whatever its case.
    useron[0] = 9;
    useron.replace(1, 9, "old timer");
    useron[72] = 1;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    const testkit::Run online = Cli({"purge", "--inactive", "90", "--yes"});
    EXPECT_EQ(online.exitStatus, 0) << online.stderrText;
    EXPECT_NE(online.stdoutText.find("Marked 1 user deleted"), std::string::npos) << online.stdoutText;
    EXPECT_NE(online.stdoutText.find("Left alone 1 record: record 1 Old Timer (on line 1)"), std::string::npos)
        << online.stdoutText;
    EXPECT_EQ(Difference(WithBytes(before, At(5, R::attributes1), "\x01"), ReadUsers()), "");
    EXPECT_NE(testkit::ReadBytes(journalPath).find("SKIPPED 1 ON LINE 1 NAME Old Timer\r\n"), std::string::npos);
    // Starts again from the planted bytes; Just Outside is already marked by the run above, and
    // the forced run has to mark both users itself.
    WriteUsers(before);
    const testkit::Run forced = Cli({"purge", "--inactive", "90", "--yes", "--force-online"});
    EXPECT_EQ(forced.exitStatus, 0) << forced.stderrText;
    EXPECT_NE(forced.stderrText.find("the change is lost for each of them when they log off"), std::string::npos)
        << forced.stderrText;
    std::string both = WithBytes(before, At(1, R::attributes1), "\x01");
    EXPECT_EQ(Difference(WithBytes(both, At(5, R::attributes1), "\x01"), ReadUsers()), "");
}

}  // namespace
}  // namespace kestrum
