// kestrum user find, show, set and password: exactly the bytes of the
// fields named change, a changed name's index entry follows it, bad values
// write nothing, and Undo puts every byte back but the password's, which
// is on no output and in no journal.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/ra_crc.h"

namespace kestrum {
namespace {

namespace L = userbase::RecordLayout;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::LittleEndian;
using massedit::fixture::TextField;
using massedit::fixture::WithBytes;

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The fixture keeps two files in step: the user file in `before` and USERSIDX.BBS in `index`, both
// encoded from the same five users. Tests patch copies of these for the expected state, run the
// program through Cli, and compare the files and the journal.
class CliUser : public ::testing::Test, protected testkit::Site {
protected:
    std::vector<demo::UserFixture> users;
    std::string before;
    std::string index;
    // The initializer may use userDir because the base class Site is constructed before this
    // member.
    std::string indexPath = userDir + "/USERSIDX.BBS";

    void SetUp() override {
        WriteConfig();
        users.resize(5);
        users[0].name = "The Sysop";
        // Shares "Able" with record 3, so that word alone does not settle on one user, while
        // "Alice Able" does.
        users[1].name = "Alice Able";
        users[1].handle = "Ally";
        users[1].location = "Bergen";
        users[1].security = 10;
        users[1].credits = -5;
        // Bit 0 of the second row is B1. B3 is bit 2, so turning it on gives 0x01 | 0x04 = 0x05,
        // and turning B1 off gives 0.
        users[1].flags = {0, 0x01, 0, 0};
        users[1].birthDate = "05-17-70";
        users[1].lastTime = "10:30";
        users[1].password = "SECRETONE";
        // With the plain password stored too, the record holds text that could leak into a listing
        // or the journal, and a second field that a new password has to rewrite.
        users[1].storePlainPassword = true;
        users[2].name = "Bob Baker";
        users[2].handle = "Bobby";
        users[2].password = "hidden";
        users[3].name = "Carla Able";
        users[4].name = "Dan Deleted";
        users[4].attributes1 = 0x01;
        for (std::size_t i = 0; i < users.size(); ++i) users[i].comment = "comment " + std::to_string(i);
        before = UserBytes(users);
        WriteUsers(before);
        index = Bytes(demo::EncodeUserIndex(users));
        testkit::WriteBytes(indexPath, index);
    }
    // The fixed date decides how two-digit years are read: with today in 2026, a birth year of 20
    // is 2020, which the refusal of 1920 rests on.
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
    std::string Journal() const { return testkit::Exists(journalPath) ? testkit::ReadBytes(journalPath) : ""; }
};

TEST_F(CliUser, EachKindOfFieldWritesExactlyItsBytesAndUndoPutsThemBack) {
    // Each row has an assignment, the place and bytes it must write, and the words that report it.
    // The lowest credits value is the bit pattern 0x80000000, stored as 00 00 00 80. A date is
    // typed as 1971-02-28 but stored as 02-28-71. Hidden is bit 3, 0x08, of the second attribute
    // byte, and "b1" shows that a flag's letter may be small.
    const struct {
        const char* assignment;
        long offset;
        std::string bytes;
        const char* described;
    } cases[] = {
        {"location=Oslo", L::location.offset, TextField(L::location, "Oslo"), "location \"Bergen\" -> \"Oslo\""},
        {"security=20", L::security.offset, LittleEndian(20, 2), "security 10 -> 20"},
        {"credits=-2147483648", L::credits.offset, LittleEndian(0x80000000u, 4), "credits -5 -> -2147483648"},
        {"birth-date=1971-02-28", L::birthDate.offset, TextField(L::birthDate, "02-28-71"),
         "birth-date 05-17-70 -> 02-28-71"},
        {"last-time=23:59", L::lastTime.offset, TextField(L::lastTime, "23:59"), "last-time 10:30 -> 23:59"},
        {"hidden=on", L::attributes2.offset, std::string(1, '\x08'), "hidden on"},
        {"B3=on", L::flagsB.offset, std::string(1, '\x05'), "flag B3 on"},
        {"b1=off", L::flagsB.offset, std::string(1, '\0'), "flag B1 off"},
        {"date-format=4", L::dateFormat.offset, std::string(1, '\x04'), "date-format 2 -> 4"},
    };
    // The rows share one site, and the undo at the end of each pass brings the file back to
    // `before` for the next. That is why a failed undo stops the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        const testkit::Run run = Cli({"user", "set", "1", c.assignment, "--yes"});
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "Changed user 1 Alice Able: " + std::string(c.described) + ".\n");
        const std::string expected = WithBytes(before, At(1, static_cast<int>(c.offset)), c.bytes);
        // Compared with == inside EXPECT_TRUE, so a failure prints the difference and not two
        // whole binary files.
        EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
        EXPECT_EQ(testkit::ReadBytes(indexPath), index) << "no name or handle changed";
        EXPECT_NE(Journal().find("BEGIN #"), std::string::npos);
        const testkit::Run undo = Cli({"undo", "--yes"});
        ASSERT_EQ(undo.exitStatus, 0) << undo.stderrText;
        EXPECT_TRUE(ReadUsers() == before) << Difference(before, ReadUsers());
    }
}

TEST_F(CliUser, SeveralFieldsAreOneChangeDescribedInOneLine) {
    const testkit::Run run = Cli({"user", "set", "Alice Able", "security=20", "B3=on", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // Two fields of one record make one journal entry, and its end counts 1 record, not 2 changes.
    EXPECT_NE(Journal().find("BEGIN #1 user 1 Alice Able: security 10 -> 20, flag B3 on\r\n"), std::string::npos)
        << Journal();
    EXPECT_NE(Journal().find("END #1 1 record changed"), std::string::npos) << Journal();
    const testkit::Run dry = Cli({"user", "set", "1", "security=30", "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0);
    EXPECT_EQ(dry.stdoutText, "Would change user 1 Alice Able: security 20 -> 30; nothing written.\n");
}

TEST_F(CliUser, ARenameRewritesItsIndexEntryAndUndoPutsBothFilesBack) {
    // A hex escape takes as many hex digits as follow it; this one ends at "r", which is none. The
    // record has to keep the handle's outer spaces although the index drops them.
    const testkit::Run run = Cli({"user", "set", "1", "name=Alice J\x81rgens", "handle=  al ", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    std::string expected = WithBytes(before, At(1, L::name.offset), TextField(L::name, "Alice J\x81rgens"));
    expected = WithBytes(expected, At(1, L::handle.offset), TextField(L::handle, "  al "));
    EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
    // The index of the fixtures upper-cases ASCII letters only.
    std::string entry = LittleEndian(demo::RaCrc32("ALICE J\x81RGENS"), 4) + LittleEndian(demo::RaCrc32("AL"), 4);
    // An index entry is 8 bytes, the CRC of the name and then that of the handle, so record 1's
    // starts at 1 * 8 = 8. The handle is hashed as "AL", trimmed and upper-cased.
    EXPECT_EQ(Difference(WithBytes(index, 8, entry), testkit::ReadBytes(indexPath)), "");

    const testkit::Run undo = Cli({"undo", "--yes"});
    ASSERT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_TRUE(ReadUsers() == before) << Difference(before, ReadUsers());
    EXPECT_EQ(testkit::ReadBytes(indexPath), index);
}

TEST_F(CliUser, BadValuesAndUsersAreNamedAndNothingIsWritten) {
    // Several values sit one step past what is allowed: 65536 for a two-byte number, 26 characters
    // where 25 fit, day 29 in February 1971. The year 1920 would be stored as 20 and come back as
    // 2020, so it is refused. A name counts as taken whatever its case, as "bob baker" against Bob
    // Baker shows.
    const struct {
        std::vector<std::string> command;
        int status;
        const char* words;
    } cases[] = {
        {{"user", "set", "9", "security=1"}, 2, "record 9 is not in the user file (records 0 to 4)"},
        {{"user", "set", "Nobody", "security=1"}, 2, "no user's name or handle holds \"Nobody\""},
        {{"user", "show", "able"}, 2, "\"able\" matches 2 users: record 1 (Alice Able), record 3 (Carla Able)"},
        {{"user", "set", "1", "security=65536"}, 2, "security=65536: 0 to 65535"},
        {{"user", "set", "1", "date-format=5"}, 2, "date-format=5: 1 to 4"},
        {{"user", "set", "1", "location=" + std::string(26, 'x')}, 2, "too long, at most 25"},
        {{"user", "set", "1", "birth-date=1971-02-29"}, 2, "not a date that exists"},
        {{"user", "set", "1", "birth-date=1920-01-01"}, 2, "reads as 2020"},
        {{"user", "set", "1", "last-time=24:00"}, 2, "no such time"},
        {{"user", "set", "1", "color=1"}, 2, "\"color=1\" is not FIELD=VALUE"},
        {{"user", "set", "1", "name=bob baker"}, 2, "the name bob baker is already record 2's"},
        {{"user", "set", "1", "name=   "}, 2, "a name of no characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<std::string> command = c.command;
        if (command[1] == "set") command.push_back("--yes");
        const testkit::Run run = Cli(command);
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.words), std::string::npos) << run.stderrText;
        EXPECT_TRUE(ReadUsers() == before);
        EXPECT_EQ(testkit::ReadBytes(indexPath), index);
        EXPECT_EQ(Journal(), "");
    }
}

TEST_F(CliUser, TheIndexDecidesWhetherARenameGoesAhead) {
    // Shorter than the user file: the BBS rebuilds it, so the save goes on.
    testkit::WriteBytes(indexPath, index.substr(0, 16));
    const testkit::Run shorter = Cli({"user", "set", "1", "name=Alice Short", "--yes"});
    EXPECT_EQ(shorter.exitStatus, 0) << shorter.stderrText;
    EXPECT_NE(shorter.stdoutText.find("USERSIDX.BBS is shorter than the user file and was not updated"),
              std::string::npos)
        << shorter.stdoutText;
    // The 16 bytes hold entries 0 and 1 of five. Record 1's own entry is among them, yet the index
    // has to stay as it was.
    EXPECT_EQ(testkit::ReadBytes(indexPath), index.substr(0, 16));
    // Undone so that the next part renames Alice Able again and the later comparison with `before`
    // can hold.
    ASSERT_EQ(Cli({"undo", "--yes"}).exitStatus, 0);

    std::filesystem::remove(indexPath);
    const testkit::Run missing = Cli({"user", "set", "1", "name=Alice Gone", "--yes"});
    EXPECT_EQ(missing.exitStatus, 0) << missing.stderrText;
    EXPECT_NE(missing.stdoutText.find("USERSIDX.BBS is missing and was not updated"), std::string::npos);
    EXPECT_FALSE(testkit::Exists(indexPath));
    ASSERT_EQ(Cli({"undo", "--yes"}).exitStatus, 0);
    EXPECT_TRUE(ReadUsers() == before);

    // Longer, or not whole entries: a rename is refused, another field not.
    for (const std::string& bad : {index + std::string(8, '\0'), index.substr(0, 21)}) {
        // Five users make 40 bytes. The first bad index has 48, six whole entries; the second has
        // 21, two entries and 5 bytes over.
        testkit::WriteBytes(indexPath, bad);
        const testkit::Run refused = Cli({"user", "set", "1", "handle=New", "--yes"});
        // Status 3 and not 2: the command line is right, but the state of the files stops it.
        EXPECT_EQ(refused.exitStatus, 3);
        EXPECT_NE(refused.stderrText.find("could not be kept in step"), std::string::npos) << refused.stderrText;
        EXPECT_TRUE(ReadUsers() == before);
        EXPECT_EQ(testkit::ReadBytes(indexPath), bad);
        // Security is not in the index, so the same bad index does not hold this change up. The
        // undo then readies the user file for the second index.
        EXPECT_EQ(Cli({"user", "set", "1", "security=11", "--yes"}).exitStatus, 0);
        ASSERT_EQ(Cli({"undo", "--yes"}).exitStatus, 0);
    }
}

TEST_F(CliUser, AUserOnLineIsNotChanged) {
    std::string useron(214, '\0');
    useron[0] = 10;
    useron.replace(1, 10, "ALICE ABLE");
    useron[72] = 2;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    // --force-online does not help here: a change to the caller's own record is refused even with
    // it.
    const testkit::Run run = Cli({"user", "set", "1", "security=20", "--yes", "--force-online"});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_NE(run.stderrText.find("Alice Able is on line (line 2)"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(ReadUsers() == before);
}

TEST_F(CliUser, FindMatchesPartsOfNamesAndHandlesAndRecordNumbers) {
    const testkit::Run part = Cli({"user", "find", "ABL", "--csv"});
    ASSERT_EQ(part.exitStatus, 0) << part.stderrText;
    EXPECT_EQ(part.stdoutText,
              "record,name,handle,security,lastcall,deleted\r\n"
              "1,Alice Able,Ally,10,1996-01-01,no\r\n"
              "3,Carla Able,,10,1996-01-01,no\r\n");
    // "bobb" is in the handle Bobby but not in the name Bob Baker, so this row can only come from
    // the handle.
    const testkit::Run handle = Cli({"user", "find", "bobb", "--csv"});
    EXPECT_NE(handle.stdoutText.find("\r\n2,Bob Baker,Bobby,"), std::string::npos) << handle.stdoutText;
    // A number finds the record by its position, and a deleted user is still listed, with yes in
    // the last column.
    const testkit::Run number = Cli({"user", "find", "4", "--csv"});
    EXPECT_NE(number.stdoutText.find("\r\n4,Dan Deleted,,10,1996-01-01,yes\r\n"), std::string::npos)
        << number.stdoutText;
}

TEST_F(CliUser, ShowGivesEveryFieldWithIsoDatesAndNoPassword) {
    const testkit::Run run = Cli({"user", "show", "alice able", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    for (const char* field : {"\"record\": 1", "\"name\": \"Alice Able\"", "\"birth-date\": \"1970-05-17\"",
                              "\"credits\": -5", "\"B1\": true", "\"B2\": false", "\"last-time\": \"10:30\"",
                              "\"hidden\": false", "\"comment\": \"comment 1\""}) {
        EXPECT_NE(run.stdoutText.find(field), std::string::npos) << field << "\n" << run.stdoutText;
    }
    EXPECT_EQ(run.stdoutText.find("SECRETONE"), std::string::npos);
    // The closing quote is left out of the search, so a field whose name only begins with
    // "password" would be caught too.
    EXPECT_EQ(run.stdoutText.find("\"password"), std::string::npos) << "no password field";
}

// The password command on a terminal: a pseudo-terminal made by python,
// the answers typed into it.
const char* kOnATerminal = R"(
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:-2])
seen = b''
answers = [sys.argv[-2].encode(), sys.argv[-1].encode()]
while True:
    try:
        chunk = os.read(fd, 1024)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
    while answers and (seen.count(b'password: ') + seen.count(b'Again: ')) > 2 - len(answers):
        os.write(fd, answers.pop(0) + b'\n')
_, status = os.waitpid(pid, 0)
sys.stdout.write(seen.decode('latin-1'))
sys.exit(os.waitstatus_to_exitcode(status))
)";

TEST_F(CliUser, APasswordIsAskedTwiceNeverShownNorJournalledAndStaysThroughUndo) {
    const std::vector<std::string> env = Environment();
    // Runs the command under `env`, which sets the folder and the variables, inside the script's
    // pseudo-terminal. The last two arguments are not passed on: the script cuts them off and
    // types them. It counts prompts, sending the first answer once one is seen (1 > 2 - 2) and the
    // second after two (2 > 2 - 1), so no answer is typed ahead of its prompt.
    auto onTerminal = [&](const std::string& first, const std::string& again) {
        std::vector<std::string> args{"/usr/bin/env", "-C", work};
        args.insert(args.end(), env.begin(), env.end());
        args.insert(args.end(), {testkit::KestrumBinary(), "user", "password", "1", "--yes", "--today", "12-22-2026",
                                 first, again});
        return testkit::RunPython(kOnATerminal, args);
    };
    const testkit::Run differ = onTerminal("NewPass1", "NewPass2");
    EXPECT_EQ(differ.exitStatus, 2) << differ.stdoutText;
    EXPECT_NE(differ.stdoutText.find("the two did not match"), std::string::npos) << differ.stdoutText;
    EXPECT_TRUE(ReadUsers() == before);

    // Security changed first, so the undo below has other bytes to put back.
    ASSERT_EQ(Cli({"user", "set", "1", "security=20", "--yes"}).exitStatus, 0);
    const testkit::Run set = onTerminal("NewPass1", "NewPass1");
    ASSERT_EQ(set.exitStatus, 0) << set.stdoutText;
    EXPECT_EQ(set.stdoutText.find("NewPass1"), std::string::npos) << "never echoed: " << set.stdoutText;
    EXPECT_NE(set.stdoutText.find("user 1 Alice Able: password changed"), std::string::npos) << set.stdoutText;
    // The earlier security change has to survive the password command. The CRC is taken over the
    // password in upper case, while the plain field keeps it as typed.
    std::string expected = WithBytes(before, At(1, L::security.offset), LittleEndian(20, 2));
    expected = WithBytes(expected, At(1, L::passwordCrc.offset), LittleEndian(demo::UpperCrc("NEWPASS1"), 4));
    expected = WithBytes(expected, At(1, L::plainPassword.offset), TextField(L::plainPassword, "NewPass1"));
    EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
    const std::string journal = Journal();
    EXPECT_EQ(journal.find("NewPass1"), std::string::npos);
    EXPECT_EQ(journal.find("NEWPASS1"), std::string::npos);
    // The old password must not get into the journal as bytes to put back.
    for (const std::string& hex : {std::string("4E6577506173733"), std::string("SECRETONE")}) {
        EXPECT_EQ(journal.find(hex), std::string::npos) << hex;
    }

    // A password and a field in one change: the field goes back, the password stays.
    const testkit::Run undoPassword = Cli({"undo", "--yes"});
    ASSERT_EQ(undoPassword.exitStatus, 0) << undoPassword.stderrText;
    EXPECT_NE(undoPassword.stdoutText.find("The password stays as it was set"), std::string::npos)
        << undoPassword.stdoutText;
    // The undo of the password counts as done although the password stayed, so this second undo
    // moves on to the security change.
    const testkit::Run undoSecurity = Cli({"undo", "--yes"});
    ASSERT_EQ(undoSecurity.exitStatus, 0) << undoSecurity.stderrText;
    std::string kept = WithBytes(before, At(1, L::passwordCrc.offset), LittleEndian(demo::UpperCrc("NEWPASS1"), 4));
    kept = WithBytes(kept, At(1, L::plainPassword.offset), TextField(L::plainPassword, "NewPass1"));
    EXPECT_TRUE(ReadUsers() == kept) << Difference(kept, ReadUsers());

    const testkit::Run noTerminal = Cli({"user", "password", "1", "--yes"});
    EXPECT_EQ(noTerminal.exitStatus, 2);
    EXPECT_NE(noTerminal.stderrText.find("not a terminal"), std::string::npos);
}

}  // namespace
}  // namespace kestrum
