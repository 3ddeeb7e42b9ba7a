// The user base keeps its own history: the journal stands beside USERS.BBS
// whichever folder a run starts in (or in KESTRUM_STATE_DIR), a journal an
// earlier version left in the working folder is still read, and a journal
// past its size is rotated at the start of a change and still undone from.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

class JournalPlace : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        before = massedit::fixture::EncodeFile(std::vector<massedit::fixture::FixtureUser>(30));
        WriteUsers(before);
    }
    testkit::Run In(const std::string& folder, std::vector<std::string> command,
                    std::vector<std::string> environment = {}) const {
        testkit::RunOptions options({}, folder, Environment());
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        command.insert(command.end(), {"--today", "12-22-2026"});
        options.arguments = command;
        return testkit::RunKestrum(options);
    }
};

TEST_F(JournalPlace, AChangeMadeInOneFolderIsUndoneFromAnother) {
    const std::string cron = root / "cron";
    MakeWorkFolder(cron);
    ASSERT_EQ(In(cron, {"set", "credits=500", "--where", "all", "--yes"}).exitStatus, 0);
    EXPECT_TRUE(testkit::Exists(journalPath));
    EXPECT_FALSE(testkit::Exists(cron + "/KESTRUM.LOG")) << "nothing of it in the folder the run started in";
    const testkit::Run undo = In(work, {"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_NE(undo.stdoutText.find("Undid #1"), std::string::npos) << undo.stdoutText;
    EXPECT_EQ(ReadUsers(), before);
}

TEST_F(JournalPlace, KestrumStateDirPutsItElsewhere) {
    const std::string state = root / "state";
    fs::create_directories(state);
    ASSERT_EQ(In(work, {"set", "credits=500", "--where", "all", "--yes"}, {"KESTRUM_STATE_DIR=" + state}).exitStatus,
              0);
    EXPECT_TRUE(testkit::Exists(state + "/KESTRUM.LOG"));
    EXPECT_FALSE(testkit::Exists(journalPath));
    const testkit::Run undo = In(work, {"undo", "--yes"}, {"KESTRUM_STATE_DIR=" + state});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(ReadUsers(), before);
}

// An earlier version kept the journal in the working folder: its changes are
// still listed, by time among the new ones, and still undone; new changes
// go only beside the user file, numbered past the old ones.
TEST_F(JournalPlace, AnEarlierJournalInTheWorkingFolderIsStillRead) {
    ASSERT_EQ(In(work, {"set", "credits=7", "--where", "all", "--yes"}).exitStatus, 0);
    // Moved into the working folder, dated before the next change.
    std::string old = testkit::ReadBytes(journalPath);
    fs::remove(journalPath);
    for (std::size_t at = old.find("2026-12-22 "); at != std::string::npos; at = old.find("2026-12-22 ", at)) {
        old.replace(at, 10, "2020-01-01");
    }
    testkit::WriteBytes(work + "/KESTRUM.LOG", old);
    ASSERT_EQ(In(work, {"set", "pending=9", "--where", "all", "--yes"}).exitStatus, 0);
    EXPECT_EQ(testkit::ReadBytes(work + "/KESTRUM.LOG"), old) << "the earlier journal is only read";

    const testkit::Run log = In(work, {"log", "--csv"});
    ASSERT_EQ(log.exitStatus, 0) << log.stderrText;
    std::istringstream rows(log.stdoutText);
    std::string header, first, second;
    std::getline(rows, header);
    std::getline(rows, first);
    std::getline(rows, second);
    EXPECT_EQ(first.rfind("1,2020-01-01 ", 0), 0u) << log.stdoutText;
    EXPECT_EQ(second.rfind("2,2026-12-22 ", 0), 0u) << log.stdoutText;

    for (int n = 0; n < 2; ++n) {
        const testkit::Run undo = In(work, {"undo", "--yes"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    }
    EXPECT_EQ(ReadUsers(), before) << "both changes undone, the newest first";
}

TEST_F(JournalPlace, OnePastItsSizeIsRotatedAtTheNextChangeAndStillUndone) {
    // 20,000 users' lines are more than a mebibyte of journal; one of them
    // alone has security 99.
    std::vector<massedit::fixture::FixtureUser> users(20000);
    users[7].security = 99;
    before = massedit::fixture::EncodeFile(users);
    WriteUsers(before);
    const std::vector<std::string> small{"KESTRUM_JOURNAL_MB=1"};
    ASSERT_EQ(In(work, {"set", "credits=5", "--where", "all", "--yes"}, small).exitStatus, 0);
    const std::string first = testkit::ReadBytes(journalPath);
    ASSERT_GT(first.size(), 1u << 20);
    EXPECT_FALSE(testkit::Exists(journalPath + ".1")) << "never inside a change";
    ASSERT_EQ(In(work, {"set", "pending=3", "--where", "security=99", "--yes"}, small).exitStatus, 0);
    EXPECT_EQ(testkit::ReadBytes(journalPath + ".1"), first) << "rotated at the start of the next change";
    EXPECT_EQ(testkit::ReadBytes(journalPath).find(" BEGIN #2 "), 19u) << "the number goes on";
    const testkit::Run log = In(work, {"log"}, small);
    EXPECT_NE(log.stdoutText.find("where all: credits = 5"), std::string::npos) << log.stdoutText;
    EXPECT_NE(log.stdoutText.find("where security=99: pending = 3"), std::string::npos) << log.stdoutText;
    // The second undo takes back the change the rotation moved away.
    for (int n = 0; n < 2; ++n) {
        const testkit::Run undo = In(work, {"undo", "--yes"}, small);
        EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
        EXPECT_NE(undo.stdoutText.find("Undid #" + std::to_string(2 - n)), std::string::npos) << undo.stdoutText;
    }
    EXPECT_TRUE(ReadUsers() == before) << "every change undone";  // a diff of 20 MB would take ages
}

}  // namespace
}  // namespace kestrum
