// A restore is journalled record by record, with the user file's length
// before and after, so an undo takes it back like any change: the bytes it
// replaced and the users it cut off or added. What changed since is left
// alone; a user file that has since grown or shrunk is refused.
#include <gtest/gtest.h>

#include <filesystem>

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

// Users 0 to n-1 with securities from 10 up: three of them get 10, 11 and 12. The same n gives the
// same list again, which lets a test build a file and its copy separately. The cast is needed
// because braces do not allow narrowing an int.
std::vector<FixtureUser> Users(int n) {
    std::vector<FixtureUser> users;
    for (int i = 0; i < n; ++i) users.push_back({"User " + std::to_string(i), static_cast<std::uint16_t>(10 + i)});
    return users;
}

// Only the configuration is written in advance; each test must write its own user file before it
// runs a command.
class RestoreUndo : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override { WriteConfig(); }
    // Adds the same fixed day to each command, so a run does not depend on the clock. The list is
    // taken by value and can be extended here.
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
    // The file restored from, kept apart from the program's own backup.
    std::string source() const { return work + "/OLD.BBS"; }
};

TEST_F(RestoreUndo, UndoOfARestoreBringsBackEveryByteAndTheLength) {
    struct Case {
        const char* what;
        std::string now;     // the user file before the restore
        std::string copy;    // what is restored
    };
    const std::string three = EncodeFile(Users(3), 0);
    const std::string five = EncodeFile(Users(5), 0);
    // Differs from `three` in one byte of record 0 and two bytes of record 2, so that restore
    // changes two records and leaves the length alone.
    const std::string changed = WithBytes(WithBytes(three, At(0, R::security), "\x63"), At(2, R::credits), "\x01\x02");
    // The lengths stay, shrink, grow, and grow from a file that ends in three stray bytes. In the
    // last case the undo must bring those bytes back too, although they make no whole record.
    const Case cases[] = {
        {"the same length, two records changed since the copy", changed, three},
        {"users registered since the copy: the restore cuts them off", five, three},
        {"users gone since the copy: the restore adds them", three, five},
        {"a torn last record", three + "\x01\x02\x03", five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one site. A journal left from the case before would hold its restore and
        // undo as well, and the checks below should see this case's alone.
        std::filesystem::remove(journalPath);
        std::filesystem::remove(backupPath);
        WriteUsers(c.now);
        testkit::WriteBytes(source(), c.copy);
        const testkit::Run restore = Cli({"restore", "--from", source(), "--yes", "--force"});
        ASSERT_EQ(restore.exitStatus, 0) << restore.stderrText;
        // Compared as a condition, since an equality check would print both binary files in full
        // on failure.
        ASSERT_TRUE(ReadUsers() == c.copy);
        const std::string journal = testkit::ReadBytes(journalPath);
        // The length before and after is journalled beside the records; the undo needs it to know
        // where the file ended.
        EXPECT_NE(journal.find("SIZE OLD " + std::to_string(c.now.size()) + " NEW " + std::to_string(c.copy.size())),
                  std::string::npos)
            << journal;

        const testkit::Run undo = Cli({"undo", "--yes"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
        EXPECT_NE(undo.stdoutText.find("Undid #"), std::string::npos) << undo.stdoutText;
        // A wrong byte or a wrong length fails here, and the message says where the files differ.
        EXPECT_TRUE(ReadUsers() == c.now) << Difference(c.now, ReadUsers());
        EXPECT_FALSE(std::filesystem::exists(usersPath + ".UND")) << "the work file is gone";

        const testkit::Run again = Cli({"undo", "--yes"});
        EXPECT_NE(again.stdoutText.find("holds no change to undo"), std::string::npos)
            << "an undone restore is not offered again: " << again.stdoutText;
    }
}

TEST_F(RestoreUndo, ARecordChangedSinceTheRestoreIsLeftAlone) {
    // Record 1 has 50 hex here and its usual 11 in the source; record 3 has its usual 13 here and
    // 51 hex in the source. The restore therefore writes exactly these two records.
    const std::string before = WithBytes(EncodeFile(Users(4), 0), At(1, R::security), "\x50");
    const std::string copy = EncodeFile(Users(4), 0);
    WriteUsers(before);
    testkit::WriteBytes(source(), WithBytes(copy, At(3, R::security), "\x51"));
    ASSERT_EQ(Cli({"restore", "--from", source(), "--yes"}).exitStatus, 0);
    // The BBS writes record 3 after the restore.
    const std::string later = WithBytes(ReadUsers(), At(3, R::security), "\x52");
    WriteUsers(later);

    // Record 1 still holds what the restore wrote and goes back to 50 hex. Record 3 holds 52 hex,
    // neither the old value nor the restored one, so it stays.
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_NE(undo.stdoutText.find("1 write put back; 1 left alone, changed since"), std::string::npos)
        << undo.stdoutText;
    // The expected file is the one before the restore with only the later write laid over it.
    EXPECT_EQ(Difference(WithBytes(before, At(3, R::security), "\x52"), ReadUsers()), "");
}

TEST_F(RestoreUndo, AUserFileThatGrewSinceTheRestoreIsRefusedAndUntouched) {
    WriteUsers(EncodeFile(Users(3), 0));
    // The restore cuts three users to two and then one is added, so the length is no longer the
    // one the restore left. Putting the cut-off user back would overwrite the new one, hence the
    // refusal of the whole undo.
    testkit::WriteBytes(source(), EncodeFile(Users(2), 0));
    ASSERT_EQ(Cli({"restore", "--from", source(), "--yes"}).exitStatus, 0);
    const std::string grown = ReadUsers() + EncodeFile(Users(1), 0);
    WriteUsers(grown);

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 3);
    EXPECT_NE(undo.stderrText.find("users were added or removed since"), std::string::npos) << undo.stderrText;
    EXPECT_TRUE(ReadUsers() == grown);
}

TEST_F(RestoreUndo, ARestoreAnEarlierVersionJournalledWithoutItsRecordsStillBlocksUndo) {
    WriteUsers(EncodeFile(Users(2), 0));
    // Leaves change #1 in the journal, complete with its records and undoable if nothing followed
    // it.
    ASSERT_EQ(Cli({"set", "security=7", "--where", "all", "--yes"}).exitStatus, 0);
    // As an earlier version closed a restore: its description and count only.
    const std::string journal = testkit::ReadBytes(journalPath);
    // The END line gives the place of its BEGIN, which is the journal's length before the two
    // lines are added, and counts 0 lines between them.
    testkit::WriteBytes(journalPath, journal + "2026-12-22 09:00:00 BEGIN #2 restore of USERS.BBS from USERS.VEK\r\n" +
                                         "2026-12-22 09:00:01 END #2 2 records changed (BEGIN at " +
                                         std::to_string(journal.size()) + ", 0 lines)\r\n");
    const std::string now = ReadUsers();
    // With no records, #2 cannot be undone, and the undo must not reach past it to #1, whose bytes
    // the restore may have replaced. Finding nothing to undo is no failure, so the exit status is
    // 0.
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_NE(undo.stdoutText.find("holds no change to undo"), std::string::npos) << undo.stdoutText;
    EXPECT_TRUE(ReadUsers() == now);
}

}  // namespace
}  // namespace kestrum
