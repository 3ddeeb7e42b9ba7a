// kestrum pack on the command line: the dry run lists who goes and the new
// numbers, the pack moves USERS.BBS and its index in step, undo gives both
// back byte for byte, and nobody may be on line, whatever the options say.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;

// Packs a base of four users, of whom user 1 is marked deleted, and checks the user file and its
// index side by side. SetUp keeps the planted bytes in users and index, and the tests cut their
// expected results out of those two strings. Cli adds a fixed day to each command, so the outcome
// does not hang on the clock.
class CliPack : public ::testing::Test, protected testkit::Site {
protected:
    std::string users, index;
    // Site is a base class and so is built before this member, which lets the initialiser use
    // userDir.
    std::string indexPath = userDir + "/USERSIDX.BBS";
    void SetUp() override {
        WriteConfig();
        std::vector<FixtureUser> list(4);
        for (std::size_t i = 0; i < list.size(); ++i) list[i].name = "User " + std::to_string(i);
        list[1].attributes1 = 0x01;  // deleted
        users = EncodeFile(list);
        WriteUsers(users);
        // Eight bytes for each user, aaaaaaaa for user 0 up to dddddddd for user 3, so an entry
        // moved to the wrong place shows.
        for (int i = 0; i < 4; ++i) index += std::string(8, static_cast<char>('a' + i));
        testkit::WriteBytes(indexPath, index);
    }
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
};

TEST_F(CliPack, ListsMovesInStepAndUndoGivesEveryByteBack) {
    const testkit::Run dry = Cli({"pack", "--dry-run", "--csv"});
    ASSERT_EQ(dry.exitStatus, 0) << dry.stderrText;
    EXPECT_NE(dry.stdoutText.find("1,User 1,,goes\r\n"), std::string::npos) << dry.stdoutText;
    // User 3 becomes 2 because one record before it goes; user 1 above has an empty new number.
    EXPECT_NE(dry.stdoutText.find("3,User 3,,2\r\n"), std::string::npos) << dry.stdoutText;
    EXPECT_TRUE(ReadUsers() == users);

    const testkit::Run run = Cli({"pack", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // Record 1 covers bytes 1016 to 2031, so what is left is the first 1016 bytes and all from
    // 2032 on.
    EXPECT_TRUE(ReadUsers() == users.substr(0, 1016) + users.substr(2 * 1016)) << "user 1 gone, the others in order";
    // The same cut at eight bytes a user: bytes 8 to 15 go with user 1.
    EXPECT_EQ(testkit::ReadBytes(indexPath), index.substr(0, 8) + index.substr(16)) << "the index in step";

    const testkit::Run status = Cli({"status"});
    EXPECT_NE(status.stdoutText.find("Newest pack set: "), std::string::npos) << status.stdoutText;
    EXPECT_NE(status.stdoutText.find(", 2 files ("), std::string::npos) << status.stdoutText;

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_TRUE(ReadUsers() == users);
    EXPECT_EQ(testkit::ReadBytes(indexPath), index);
}

TEST_F(CliPack, NobodyMayBeOnLineAndABaseWithoutDeletedUsersIsLeftAlone) {
    std::string useron(214, '\0');
    // A length byte comes before the name: 6 for the six characters of User 0.
    useron[0] = 6;
    useron.replace(1, 6, "User 0");
    useron[72] = 1;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    const testkit::Run online = Cli({"pack", "--yes", "--force-online"});
    EXPECT_EQ(online.exitStatus, 3);
    EXPECT_NE(online.stderrText.find("--force-online does not change this"), std::string::npos) << online.stderrText;
    EXPECT_TRUE(ReadUsers() == users);
    // The on-line entry has to go, or the packs below would be refused for it and never reach
    // their own checks.
    std::filesystem::remove(drive + "/RA/USERON.BBS");

    std::vector<FixtureUser> none(3);
    const std::string clean = EncodeFile(none);
    WriteUsers(clean);
    testkit::WriteBytes(indexPath, std::string(24, 'x'));
    const testkit::Run run = Cli({"pack", "--yes"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, "No user is marked deleted; nothing written.\n");
    EXPECT_TRUE(ReadUsers() == clean);

    // Three users of 8 bytes need 24, so an index of 20 cannot be moved in step and the pack is
    // refused.
    testkit::WriteBytes(indexPath, std::string(20, 'x'));
    const testkit::Run misfit = Cli({"pack", "--yes"});
    EXPECT_EQ(misfit.exitStatus, 3);
    EXPECT_NE(misfit.stderrText.find("USERSIDX.BBS is 20 bytes, not the 24 of 3 users of 8 bytes"), std::string::npos)
        << misfit.stderrText;
}

}  // namespace
}  // namespace kestrum
