// kestrum delete and merge: exactly the bytes named change, a dry run and a
// refusal write nothing, and Undo puts every byte back.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace L = userbase::RecordLayout;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::LittleEndian;
using massedit::fixture::WithBytes;

// A field as the record stores it: one length byte, then the characters, so "09:30" becomes 0x05
// and five characters. Nothing is padded, so the rest of the field keeps its old bytes. The length
// has to fit in one byte.
std::string Text(const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; }

// The fixture writes a config and a user file of four records, 0 to 3. A test runs commands
// through Cli, patches a copy of `before` into the file it expects and compares that with
// ReadUsers, so a byte changed by mistake shows as well as one left out.
class CliUserActions : public ::testing::Test, protected testkit::Site {
protected:
    // The user file as SetUp wrote it. Tests patch copies, so it stays the state that Undo has to
    // reach.
    std::string before;
    void SetUp() override {
        WriteConfig();
        std::vector<FixtureUser> users(4);
        users[0].name = "The Sysop";
        users[1].name = "Ann Able";
        users[2].name = "Ann Able.";
        users[3].name = "Gone Away";
        // Bit 0 marks a deleted user. Record 3 starts out deleted, which the refusal of "merge 3
        // 1" depends on.
        users[3].attributes1 = 0x01;
        before = EncodeFile(users);
        // Ann Able: 10 calls, first 05-01-20, last 11-01-26 10:00, 100 messages.
        // Ann Able.: 5 calls, first 03-01-19, last 12-20-26 09:30, 20 messages.
        const struct {
            long record;
            unsigned long calls, uploads, downloads, upKb, downKb, messages;
            const char *first, *last, *time;
        } planted[] = {{1, 10, 1, 2, 300, 400, 100, "05-01-20", "11-01-26", "10:00"},
                       {2, 5, 3, 4, 30, 40, 20, "03-01-19", "12-20-26", "09:30"}};
        // Record 2 has both the earlier first date and the later last date, so a merge into record
        // 1 has to take both from the record that goes away. Messages posted is 2 bytes wide, the
        // other counters 4.
        for (const auto& p : planted) {
            before = WithBytes(before, At(p.record, L::calls.offset), LittleEndian(p.calls, 4));
            before = WithBytes(before, At(p.record, L::uploads.offset), LittleEndian(p.uploads, 4));
            before = WithBytes(before, At(p.record, L::downloads.offset), LittleEndian(p.downloads, 4));
            before = WithBytes(before, At(p.record, L::uploadsKb.offset), LittleEndian(p.upKb, 4));
            before = WithBytes(before, At(p.record, L::downloadsKb.offset), LittleEndian(p.downKb, 4));
            before = WithBytes(before, At(p.record, L::messagesPosted.offset), LittleEndian(p.messages, 2));
            before = WithBytes(before, At(p.record, L::firstDate.offset), Text(p.first));
            before = WithBytes(before, At(p.record, L::lastDate.offset), Text(p.last));
            before = WithBytes(before, At(p.record, L::lastTime.offset), Text(p.time));
        }
        WriteUsers(before);
    }
    // Fixes today's date, so no result hangs on the host's clock. The date is two days after the
    // latest call planted, 12-20-26. The vector is taken by value because the option is appended
    // to it.
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
    char AttributesOf(const std::string& users, long record) const {
        return users[static_cast<std::size_t>(At(record, L::attributes1.offset))];
    }
};

TEST_F(CliUserActions, MergeWritesTheSumsAndDatesAndDeletesTheSecondAndUndoPutsItBack) {
    const testkit::Run dry = Cli({"merge", "1", "2", "--dry-run", "--json"});
    ASSERT_EQ(dry.exitStatus, 0) << dry.stderrText;
    EXPECT_NE(dry.stdoutText.find("\"record\": 2"), std::string::npos) << dry.stdoutText;
    EXPECT_EQ(ReadUsers(), before);

    const testkit::Run run = Cli({"merge", "1", "2", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, "Merged record 2 (Ann Able.) into record 1 (Ann Able)\n");
    std::string expected = before;
    // Each counter is the sum of the two records: calls 10 + 5, uploads 1 + 3, downloads 2 + 4,
    // kilobytes 300 + 30 and 400 + 40, messages 100 + 20.
    expected = WithBytes(expected, At(1, L::calls.offset), LittleEndian(15, 4));
    expected = WithBytes(expected, At(1, L::uploads.offset), LittleEndian(4, 4));
    expected = WithBytes(expected, At(1, L::downloads.offset), LittleEndian(6, 4));
    expected = WithBytes(expected, At(1, L::uploadsKb.offset), LittleEndian(330, 4));
    expected = WithBytes(expected, At(1, L::downloadsKb.offset), LittleEndian(440, 4));
    expected = WithBytes(expected, At(1, L::messagesPosted.offset), LittleEndian(120, 2));
    expected = WithBytes(expected, At(1, L::firstDate.offset), Text("03-01-19"));
    expected = WithBytes(expected, At(1, L::lastDate.offset), Text("12-20-26"));
    // The time goes with the later date and is not compared on its own: 12-20-26 brings 09:30
    // along, although record 1 had 10:00.
    expected = WithBytes(expected, At(1, L::lastTime.offset), Text("09:30"));
    // The deleted bit is set with OR, so the other attribute bits of record 2 must survive, and
    // nothing else in that record may change.
    expected = WithBytes(expected, At(2, L::attributes1.offset), std::string(1, static_cast<char>(AttributesOf(before, 2) | 1)));
    EXPECT_EQ(Difference(expected, ReadUsers()), "");

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliUserActions, DeleteMarksEachUserAndUndoPutsThemBack) {
    const testkit::Run run = Cli({"delete", "1", "2", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    std::string expected = before;
    for (long r : {1L, 2L}) {
        expected = WithBytes(expected, At(r, L::attributes1.offset), std::string(1, static_cast<char>(AttributesOf(before, r) | 1)));
    }
    EXPECT_EQ(Difference(expected, ReadUsers()), "");
    ASSERT_EQ(Cli({"undo", "--yes"}).exitStatus, 0);
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

// An undo that must leave a caller's record alone has not put the change
// back whole: it says what it left, and the next undo, once the caller is
// off line, finishes it rather than going on to the change before.
TEST_F(CliUserActions, AnUndoThatLeftACallerAloneIsOfferedAgain) {
    ASSERT_EQ(Cli({"merge", "1", "2", "--yes"}).exitStatus, 0);
    // The state between the two changes. The last check compares with it and not with `before`,
    // since finishing the delete's undo must not reach back to the merge.
    const std::string merged = ReadUsers();
    ASSERT_EQ(Cli({"delete", "1", "--yes"}).exitStatus, 0);
    std::string useron(214, '\0');
    useron[0] = 8;
    useron.replace(1, 8, "Ann Able");
    useron[72] = 1;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    // Leaving a caller alone is no failure, so the status is 0, and it is the output that has to
    // tell that nothing was put back.
    const testkit::Run partly = Cli({"undo", "--yes"});
    EXPECT_EQ(partly.exitStatus, 0) << partly.stderrText;
    EXPECT_NE(partly.stdoutText.find("0 writes put back"), std::string::npos) << partly.stdoutText;
    EXPECT_NE(partly.stdoutText.find("Left alone 1 record: record 1 Ann Able (on line 1)"), std::string::npos)
        << partly.stdoutText;
    // The field before the description must still be empty here: the log may not count the delete
    // as undone while record 1 keeps its mark.
    const std::string log = Cli({"log", "--csv"}).stdoutText;
    EXPECT_NE(log.find(",yes,,delete of records 1,"), std::string::npos) << "not undone by the undo: " << log;

    std::filesystem::remove(drive + "/RA/USERON.BBS");
    const testkit::Run rest = Cli({"undo", "--yes"});
    EXPECT_EQ(rest.exitStatus, 0) << rest.stderrText;
    EXPECT_NE(rest.stdoutText.find("\"delete of records 1\""), std::string::npos) << rest.stdoutText;
    EXPECT_EQ(Difference(merged, ReadUsers()), "") << "the delete undone, the merge before it still made";
}

TEST_F(CliUserActions, BadRecordsAreRefusedAndACallerOnLineIsLeftAlone) {
    struct Case {
        std::vector<std::string> command;
        std::string said;
    };
    // Records count from 0, so with four users 3 is the last and "delete 4" asks for the first
    // number past the end. The cases share one site without a reset, so a write by one would fail
    // the checks of those after it.
    const Case cases[] = {
        {{"merge", "1", "1", "--yes"}, "merge: a user cannot be merged into themselves (record 1 twice)"},
        {{"merge", "1", "9", "--yes"}, "merge: record 9 is not in the user file (records 0 to 3)"},
        {{"merge", "3", "1", "--yes"}, "merge: record 3, the user kept, is deleted"},
        {{"merge", "x", "1", "--yes"}, "merge: \"x\" is not a record number"},
        {{"delete", "4", "--yes"}, "delete: record 4 is not in the user file (records 0 to 3)"},
        {{"delete", "-1", "--yes"}, ""},
        {{"merge", "1", "--yes"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        const testkit::Run run = Cli(c.command);
        EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.said), std::string::npos) << run.stderrText;
        EXPECT_EQ(ReadUsers(), before);
        // A refusal must leave no journal file at all, not even one without entries.
        EXPECT_FALSE(testkit::Exists(journalPath));
    }
    std::string useron(214, '\0');
    useron[0] = 8;
    useron.replace(1, 8, "Ann Able");
    useron[72] = 1;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    // Ann Able on line: a delete of her and of Ann Able. marks only the
    // second; a merge of either leaves both alone. Each says so.
    const testkit::Run deleted = Cli({"delete", "1", "2", "--yes"});
    EXPECT_EQ(deleted.exitStatus, 0) << deleted.stderrText;
    EXPECT_NE(deleted.stdoutText.find("Marked 1 user deleted: record 2 (Ann Able.)\n"), std::string::npos)
        << deleted.stdoutText;
    EXPECT_NE(deleted.stdoutText.find("Left alone 1 record: record 1 Ann Able (on line 1)"), std::string::npos)
        << deleted.stdoutText;
    EXPECT_EQ(AttributesOf(ReadUsers(), 1), 0);
    EXPECT_EQ(AttributesOf(ReadUsers(), 2), 1);
    // Takes record 2's deleted mark off again. Without this the second merge would be asked to
    // keep a deleted user, which is refused with status 2 as in the table above.
    WriteUsers(before);
    // Both orders, so the caller is once the user kept and once the user to be deleted.
    for (const std::vector<std::string>& merge : {std::vector<std::string>{"merge", "1", "2", "--yes"},
                                                  std::vector<std::string>{"merge", "2", "1", "--yes"}}) {
        SCOPED_TRACE(merge[1] + " " + merge[2]);
        const testkit::Run merged = Cli(merge);
        EXPECT_EQ(merged.exitStatus, 0) << merged.stderrText;
        EXPECT_NE(merged.stdoutText.find("Not merged, a caller's record on line"), std::string::npos)
            << merged.stdoutText;
        EXPECT_NE(merged.stdoutText.find("record 1 Ann Able (on line 1)"), std::string::npos) << merged.stdoutText;
        EXPECT_EQ(ReadUsers(), before);
    }
}

}  // namespace
}  // namespace kestrum
