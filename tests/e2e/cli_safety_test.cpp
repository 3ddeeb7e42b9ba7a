// backup, restore, undo and log from the command line through the built
// program: each puts back or keeps exactly the bytes it names, journals
// itself, and writes nothing with --dry-run.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;

class CliSafety : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        before = EncodeFile({{"Al Hundred", 100, "01-01-70", 0, 0, {0, 1, 2, 3}},
                             {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}},
                             {"Cy High", 5000, "03-03-90", 0x22, 0, {0xF7, 0x0F, 6, 7}}},
                            300);
        WriteUsers(before);
    }
    testkit::Run Cli(const std::vector<std::string>& command) const { return Command(command); }
    std::vector<std::string> DatedCopies() const {
        std::vector<std::string> names;
        if (!fs::exists(work + "/BACKUPS")) return names;
        for (const auto& e : fs::directory_iterator(work + "/BACKUPS")) {
            const std::string name = e.path().filename().string();
            if (name.rfind("USERS-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".BBS") {
                names.push_back(name);
            }
        }
        return names;
    }
    std::string Journal() const { return testkit::ReadBytes(work + "/KESTRUM.LOG"); }
};

TEST_F(CliSafety, BackupKeepsUsersVekAndOneDatedCopyOfTheSameBytes) {
    const testkit::Run first = Cli({"backup"});
    EXPECT_EQ(first.exitStatus, 0) << first.stderrText;
    EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "");
    ASSERT_EQ(DatedCopies().size(), 1u);
    EXPECT_EQ(Difference(before, testkit::ReadBytes(work + "/BACKUPS/" + DatedCopies()[0])), "");
    EXPECT_NE(first.stdoutText.find("Dated copy BACKUPS/" + DatedCopies()[0]), std::string::npos) << first.stdoutText;
    const testkit::Run again = Cli({"backup"});
    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_NE(again.stdoutText.find("holds the same bytes: none added"), std::string::npos) << again.stdoutText;
    EXPECT_EQ(DatedCopies().size(), 1u);
}

TEST_F(CliSafety, UndoPutsBackTheLastChangeOnceAndTheLogTellsIt) {
    ASSERT_EQ(Cli({"set", "credits=9", "--where", "all", "--yes"}).exitStatus, 0);
    const std::string changed = ReadUsers();
    ASSERT_NE(changed, before);

    const testkit::Run dry = Cli({"undo", "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0);
    EXPECT_NE(dry.stdoutText.find("#1 \"where all: credits = 9\" (3 records"), std::string::npos) << dry.stdoutText;
    EXPECT_EQ(Difference(changed, ReadUsers()), "");

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_NE(undo.stdoutText.find("3 writes put back; 0 left alone"), std::string::npos) << undo.stdoutText;
    EXPECT_EQ(Difference(changed, testkit::ReadBytes(backupPath)), "") << "the undo took the start-up backup first";

    const testkit::Run none = Cli({"undo", "--yes"});
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_NE(none.stdoutText.find("holds no change to undo"), std::string::npos) << none.stdoutText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");

    const testkit::Run log = Cli({"log", "--json"});
    ASSERT_EQ(log.exitStatus, 0);
    testkit::WriteBytes(work + "/log.json", log.stdoutText);
    const testkit::Run read = testkit::RunPython(
        "import json, sys\n"
        "for c in json.loads(open(sys.argv[1]).read()):\n"
        "    print(c['change'], c['records'], c['ended'], c['undone-by'], c['description'])\n",
        {work + "/log.json"});
    EXPECT_EQ(read.stdoutText, "1 3 True 2 where all: credits = 9\n2 3 True None undo #1 where all: credits = 9\n")
        << read.stderrText;
}

TEST_F(CliSafety, UndoTakesBackAChangeTheMenusMade) {
    // Credits 500 for security above 100, through the security menu.
    Start("<Space> <Right> <Down> <Enter> 100 <Enter> <Enter> 500 <Enter>");
    ASSERT_NE(ReadUsers(), before);
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliSafety, LogRecordsAreTheJournalsWritesReadBackAsCsv) {
    ASSERT_EQ(Cli({"flag", "A2", "on", "--where", "security>100", "--yes"}).exitStatus, 0);
    const testkit::Run log = Cli({"log", "--records", "--csv", "--output", work + "/writes.csv"});
    ASSERT_EQ(log.exitStatus, 0) << log.stderrText;
    const testkit::Run read = testkit::RunPython(
        "import csv, sys\n"
        "for row in csv.DictReader(open(sys.argv[1], newline='')):\n"
        "    print(row['change'], row['record'], row['offset'], row['old'], row['new'])\n",
        {work + "/writes.csv"});
    // Bea (record 1) gets A2; Cy (2) had it already, so nothing of his is
    // journalled.
    EXPECT_EQ(read.stdoutText, "1 1 1452 08 0A\n") << read.stderrText;
}

TEST_F(CliSafety, RestoreBringsBackUsersVekOrADatedCopy) {
    ASSERT_EQ(Cli({"set", "security=1", "--where", "all", "--yes"}).exitStatus, 0);
    const std::string changed = ReadUsers();

    const testkit::Run dry = Cli({"restore", "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0);
    EXPECT_EQ(Difference(changed, ReadUsers()), "");

    const testkit::Run vek = Cli({"restore", "--yes"});
    EXPECT_EQ(vek.exitStatus, 0) << vek.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "") << "USERS.VEK itself is not overwritten first";
    EXPECT_NE(Journal().find(" BEGIN #2 restore of USERS.BBS from USERS.VEK\r\n"), std::string::npos) << Journal();
    EXPECT_NE(Journal().find(" END #2 3 records changed\r\n"), std::string::npos) << Journal();

    // The dated copy of the first change's backup, by its name.
    ASSERT_EQ(Cli({"set", "security=2", "--where", "all", "--yes"}).exitStatus, 0);
    const testkit::Run list = Cli({"restore", "--list", "--csv"});
    EXPECT_EQ(list.exitStatus, 0);
    ASSERT_FALSE(DatedCopies().empty());
    const std::string dated = DatedCopies()[0];
    EXPECT_NE(list.stdoutText.find(dated + ","), std::string::npos) << list.stdoutText;
    EXPECT_NE(list.stdoutText.find("USERS.VEK,"), std::string::npos) << list.stdoutText;
    const std::string second = ReadUsers();
    const testkit::Run fromDated = Cli({"restore", "--from", dated, "--yes"});
    EXPECT_EQ(fromDated.exitStatus, 0) << fromDated.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_EQ(Difference(second, testkit::ReadBytes(backupPath)), "") << "the file it replaced is kept in USERS.VEK";
}

TEST_F(CliSafety, RestoreFromAFileThatIsNotThereWritesNothing) {
    const testkit::Run run = Cli({"restore", "--from", "NOSUCH.BBS", "--yes"});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_NE(run.stderrText.find("--from: NOSUCH.BBS is neither a dated copy"), std::string::npos) << run.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.LOG"));
}

}  // namespace
}  // namespace kestrum
