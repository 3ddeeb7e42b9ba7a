// kestrum status beside a node played by node-player: who is on line, each
// lock on the user base's files in words (dosemu2's OFD lock on a record,
// DOSBox-X's POSIX lock on a whole file), the protection that gives, and
// the journal's last change and the newest dated backup.
#include <gtest/gtest.h>

#include <memory>

#include "massedit/fixture_records.h"
#include "tests/testkit/node_player.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

using massedit::fixture::EncodeFile;

// Runs the status command as a separate program against a three-user base written fresh for each
// test, and looks for phrases in what it prints. One test goes through lock states, with a second
// process holding the lock while status runs. The other compares status before and after a real
// change, a backup and a caller coming on line.
class CliStatus : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        WriteUsers(EncodeFile({{"Al Hundred", 100}, {"Bea Above", 101}, {"Cy High", 5000}}));
    }
};

TEST_F(CliStatus, SaysWhoIsOnLineTheLocksHeldAndWhatProtects) {
    struct Case {
        const char* what;
        std::string file;  // under the user base's folder; empty: no node
        long long start, length;
        const char* kind;
        std::string said;       // the file's line
        std::string protection;
    };
    // Records count from zero, so a lock of 1016 bytes at offset 2032 is record 2, the third user.
    // Start 0 with length 0 is the fcntl form for a whole file. The POSIX text stops at "by
    // process " because the process number differs from run to run.
    const Case cases[] = {
        {"no node", "", 0, 0, "", "USERS.BBS: no lock", "Protection: No lock seen: only the callers-on-line guard"},
        {"dosemu2 on record 2", "USERS.BBS", 2 * 1016, 1016, "ofd",
         "USERS.BBS: an OFD lock (dosemu2's kind) for writing on record 2", "Protection: Locks seen"},
        {"DOSBox-X on the whole index", "USERSIDX.BBS", 0, 0, "posix", "USERSIDX.BBS: a POSIX lock by process ",
         "Protection: Locks seen"},
    };
    testkit::WriteBytes(userDir + "/USERSIDX.BBS", std::string(24, '\0'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Belongs to one pass of the loop: it outlives the status run below and is destroyed
        // before the next case starts.
        std::unique_ptr<testkit::NodePlayer> node;
        if (!c.file.empty()) {
            node = std::make_unique<testkit::NodePlayer>(std::vector<std::string>{
                "hold", userDir + "/" + c.file, std::to_string(c.start), std::to_string(c.length), c.kind});
            // Waiting for this line keeps status from looking before the lock is taken.
            ASSERT_EQ(node->firstLine(), "held");
        }
        const testkit::Run run = Command({"status"});
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        // Expected in the locked cases too: a lock alone does not count as a caller.
        EXPECT_NE(run.stdoutText.find("Callers on line: none\n"), std::string::npos) << run.stdoutText;
        EXPECT_NE(run.stdoutText.find(c.said), std::string::npos) << run.stdoutText;
        EXPECT_NE(run.stdoutText.find(c.protection), std::string::npos) << run.stdoutText;
    }
}

TEST_F(CliStatus, SaysTheCallersTheLastChangeAndTheNewestBackup) {
    const testkit::Run before = Command({"status"});
    EXPECT_NE(before.stdoutText.find("Last change: none in KESTRUM.LOG\n"), std::string::npos) << before.stdoutText;
    EXPECT_NE(before.stdoutText.find("Newest backup: none in BACKUPS\n"), std::string::npos) << before.stdoutText;

    // Runs before the caller is put on line, since a change leaves such records alone and the 3
    // records expected below include Cy High's.
    ASSERT_EQ(Command({"set", "credits=5", "--where", "all", "--yes"}).exitStatus, 0);
    std::string useron(214, '\0');
    useron[0] = 7;
    // The name follows its length byte, 7; replacing seven bytes with seven keeps the record at
    // 214.
    useron.replace(1, 7, "Cy High");
    useron[72] = 3;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    const testkit::Run after = Command({"status"});
    EXPECT_EQ(after.exitStatus, 0) << after.stderrText;
    EXPECT_NE(after.stdoutText.find("Callers on line: 1 (line 3: Cy High); a change leaves their records alone"),
              std::string::npos)
        << after.stdoutText;
    EXPECT_NE(after.stdoutText.find("Last change: #1 "), std::string::npos) << after.stdoutText;
    EXPECT_NE(after.stdoutText.find("where all: credits = 5 (3 records)"), std::string::npos) << after.stdoutText;
    EXPECT_NE(after.stdoutText.find("Newest backup: "), std::string::npos) << after.stdoutText;
    // The check above would also match "Newest backup: none", so this one rules that out.
    EXPECT_EQ(after.stdoutText.find("Newest backup: none"), std::string::npos) << after.stdoutText;
}

}  // namespace
}  // namespace kestrum
