// backup, restore, undo and log from the command line through the built
// program: each puts back or keeps exactly the bytes it names, journals
// itself, and writes nothing with --dry-run. A restore source that is not a
// user file, or is the user file itself, a journal that cannot be read and
// a user base reordered since a change are refused before any write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;

// A run that waits on a FIFO is killed (status 124) instead of hanging the test.
const std::vector<std::string> kTimeout{"/usr/bin/timeout", "20"};

// Gives two upper-case digits a byte, high half first, so 0xF7 becomes F7. The loop variable is
// unsigned because a plain char of 0x80 or more may be negative, and shifting it would then index
// before the table.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// A journal RECORD line, as a change writes it for `name`'s record.
std::string RecordLine(long record, long offset, const std::string& oldBytes, const std::string& newBytes,
                       const std::string& name) {
    // Four credit bytes of 9, low byte first, come out as NEW 09000000. The offset is taken as
    // given, counted from the start of the user file, so callers pass At() for the same record and
    // field.
    return "RECORD " + std::to_string(record) + " OFFSET " + std::to_string(offset) + " OLD " + Hex(oldBytes) + " NEW " +
           Hex(newBytes) + " NAME " + name + "\r\n";
}

// Gives each test a user file of known bytes, the paths of its backup, dated copies and journal,
// and two ways to run the program. Cli runs a command as it stands. CliWith fixes the day, can add
// to the environment and stops a run that waits, so it serves the tests that plant a FIFO or limit
// the dated copies. Results are judged by comparing whole files with bytes saved earlier in the
// test.
class CliSafety : public ::testing::Test, protected testkit::Site {
protected:
    // The user file as planted, which a successful undo or restore must bring back to the byte.
    // The test of a change cut short replaces it with a base of its own.
    std::string before;
    void SetUp() override {
        WriteConfig();
        // Security 100 sits just outside "security>100" and 101 just inside. The 300 bytes after
        // the three records make the file 3 * 1016 + 300 = 3348 bytes, so a tail that is no whole
        // record has to survive backup, undo and restore too.
        before = EncodeFile({{"Al Hundred", 100, "01-01-70", 0, 0, {0, 1, 2, 3}},
                             {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}},
                             {"Cy High", 5000, "03-03-90", 0x22, 0, {0xF7, 0x0F, 6, 7}}},
                            300);
        WriteUsers(before);
    }
    testkit::Run Cli(const std::vector<std::string>& command) const { return Command(command); }
    // With more of the environment, under the timeout, and a fixed day.
    testkit::Run CliWith(std::vector<std::string> command, const std::vector<std::string>& setting = {}) const {
        testkit::RunOptions options({}, work, Environment());
        // The extra settings go after the usual environment, which stays in place for the child.
        options.environment.insert(options.environment.end(), setting.begin(), setting.end());
        command.insert(command.end(), {"--today", "12-22-2026"});
        options.arguments = command;
        options.wrapper = kTimeout;
        return testkit::RunKestrum(options);
    }
    std::vector<std::string> DatedCopies() const {
        std::vector<std::string> names;
        // Until a first backup the folder may not exist, and directory_iterator would throw on it.
        if (!fs::exists(datedDir)) return names;
        // A directory is read in no set order, so a test may take element 0 only when it knows
        // which copies are there.
        for (const auto& e : fs::directory_iterator(datedDir)) {
            const std::string name = e.path().filename().string();
            // Takes names such as USERS-20200101-000000.BBS and passes over whatever else lies in
            // the folder.
            if (name.rfind("USERS-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".BBS") {
                names.push_back(name);
            }
        }
        return names;
    }
    std::string Journal() const { return testkit::ReadBytes(journalPath); }
};

TEST_F(CliSafety, BackupKeepsUsersVekAndOneDatedCopyOfTheSameBytes) {
    const testkit::Run first = Cli({"backup"});
    EXPECT_EQ(first.exitStatus, 0) << first.stderrText;
    EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "");
    // Stops the test here on a wrong count, since the next line reads element 0.
    ASSERT_EQ(DatedCopies().size(), 1u);
    EXPECT_EQ(Difference(before, testkit::ReadBytes(datedDir + "/" + DatedCopies()[0])), "");
    EXPECT_NE(first.stdoutText.find("Dated copy " + datedDir + "/" + DatedCopies()[0] + "\n"), std::string::npos)
        << first.stdoutText;
    EXPECT_FALSE(testkit::Exists(work + "/BACKUPS")) << "nothing of it in the working folder";
    // The user file has not changed since the first backup, so the second must add no dated copy;
    // otherwise repeated backups would push out older, different ones.
    const testkit::Run again = Cli({"backup"});
    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_NE(again.stdoutText.find("holds the same bytes: none added"), std::string::npos) << again.stdoutText;
    EXPECT_EQ(DatedCopies().size(), 1u);
}

TEST_F(CliSafety, UndoPutsBackTheLastChangeOnceAndTheLogTellsIt) {
    ASSERT_EQ(Cli({"set", "credits=9", "--where", "all", "--yes"}).exitStatus, 0);
    const std::string changed = ReadUsers();
    // Without this check an undo that did nothing would pass, because the file would equal before
    // all along.
    ASSERT_NE(changed, before);

    const testkit::Run dry = Cli({"undo", "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0);
    EXPECT_NE(dry.stdoutText.find("#1 \"where all: credits = 9\" (3 records"), std::string::npos) << dry.stdoutText;
    EXPECT_EQ(Difference(changed, ReadUsers()), "");

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_NE(undo.stdoutText.find(": 3 writes put back.\n"), std::string::npos) << undo.stdoutText;
    // The backup holds the changed bytes, not the first ones: undo saves the file it is about to
    // write over, so the undo itself can be taken back with a restore.
    EXPECT_EQ(Difference(changed, testkit::ReadBytes(backupPath)), "") << "the undo took the start-up backup first";

    // The journal now holds #1, undone, and #2, the undo. Neither counts as a change to undo, so a
    // second undo does not bring the change back.
    const testkit::Run none = Cli({"undo", "--yes"});
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_NE(none.stdoutText.find("holds no change to undo"), std::string::npos) << none.stdoutText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");

    const testkit::Run log = Cli({"log", "--json"});
    ASSERT_EQ(log.exitStatus, 0);
    testkit::WriteBytes(work + "/log.json", log.stdoutText);
    // A real JSON parser reads the output, which proves its syntax as well as its values; a null
    // undone-by prints as None.
    const testkit::Run read = testkit::RunPython(
        "import json, sys\n"
        "for c in json.loads(open(sys.argv[1]).read()):\n"
        "    print(c['change'], c['records'], c['ended'], c['undone-by'], c['description'])\n",
        {work + "/log.json"});
    EXPECT_EQ(read.stdoutText, "1 3 True 2 where all: credits = 9\n2 3 True None undo #1 where all: credits = 9\n")
        << read.stderrText;
}

// A change cut short, written by hand as a kill leaves it: four RECORD
// lines and no END. Since then Bea's record was written by the BBS, Cy's
// store never happened, and Dee's record went to Di.
TEST_F(CliSafety, UndoOfAChangeCutShortSaysSoAndCountsEachRecordItFound) {
    before = EncodeFile({{"Al Hundred", 100}, {"Bea Above", 101}, {"Cy High", 5000}, {"Di Four", 7}});
    // The length is given because the bytes hold zeros, and a string made from the bare literal
    // would end after the 09.
    const std::string nine("\x09\x00\x00\x00", 4);
    // Reads a record's four credit bytes from the file as it was before the change, for the OLD
    // part of the journal lines and for the expected result.
    auto credits = [&](long r) { return before.substr(static_cast<std::size_t>(At(r, R::credits)), 4); };
    testkit::WriteBytes(journalPath,
                        "2026-12-22 08:25:30 BEGIN #1 where all: credits = 9\r\n" +
                            RecordLine(0, At(0, R::credits), credits(0), nine, "Al Hundred") +
                            RecordLine(1, At(1, R::credits), credits(1), nine, "Bea Above") +
                            RecordLine(2, At(2, R::credits), credits(2), nine, "Cy High") +
                            RecordLine(3, At(3, R::credits), credits(3), nine, "Dee Gone"));
    // Record 0 holds the bytes the change wrote, so it can be put back. Record 1 holds 7, neither
    // old nor new. Record 2 keeps its old bytes, as its store never happened. Record 3 holds the
    // new bytes, but under Di Four where the journal names Dee Gone.
    std::string found = WithBytes(before, At(0, R::credits), nine);
    found = WithBytes(found, At(1, R::credits), std::string("\x07\x00\x00\x00", 4));
    found = WithBytes(found, At(3, R::credits), nine);
    WriteUsers(found);

    const std::string what = "#1 \"where all: credits = 9\" (cut short: 4 records written, 2026-12-22 08:25:30)";
    const testkit::Run dry = Cli({"undo", "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0) << dry.stderrText;
    EXPECT_EQ(dry.stdoutText, "The last change, " + what + ", would be undone; nothing written.\n");
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    // Each of the four journal lines falls under exactly one count, 1 + 1 + 1 + 1, so nobody is
    // left to wonder about a record.
    EXPECT_EQ(undo.stdoutText, "Undid " + what + ": 1 write put back; 1 left alone, changed since; 1 left alone, "
                               "now another user's; 1 still as before the change.\n");
    // Al's credits are the one difference from the file as found: the undo must not write over the
    // BBS's later value or another user's record.
    EXPECT_EQ(Difference(WithBytes(found, At(0, R::credits), credits(0)), ReadUsers()), "");
    EXPECT_NE(Journal().find(" END #2 1 record changed ("), std::string::npos) << Journal();
}

// One renamed record among four, as in the test above, is passed over. Here most or all of the
// records no longer hold the users the change wrote to, and undo refuses as a whole rather than
// picking out the few that match.
TEST_F(CliSafety, UndoRefusesAUserBaseReorderedSinceTheChangeAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> since;  // the user file after the change
    };
    // Being static, it can be used inside the lambdas below without a capture.
    static constexpr std::size_t record = userbase::kRecordSize;
    const Case cases[] = {
        // Cy, Al, Bea: every record the change wrote now holds another user.
        {"reordered",
         [](const std::string& f) { return f.substr(2 * record, record) + f.substr(0, 2 * record) + f.substr(3 * record); }},
        {"packed down to its first user", [](const std::string& f) { return f.substr(0, record); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a journal the next change is #1 again, and undo cannot reach back to the case
        // before.
        fs::remove_all(journalPath);
        WriteUsers(before);
        ASSERT_EQ(Cli({"set", "credits=9", "--where", "all", "--yes"}).exitStatus, 0);
        const std::string since = c.since(ReadUsers());
        WriteUsers(since);
        // Journal and backup are saved after the change and before the undo, so the checks below
        // show that a refused undo added nothing to either.
        const std::string journal = Journal();
        const std::string vek = testkit::ReadBytes(backupPath);
        for (const char* mode : {"--dry-run", "--yes"}) {
            const testkit::Run undo = Cli({"undo", mode});
            EXPECT_EQ(undo.exitStatus, 3) << mode;
            EXPECT_NE(undo.stderrText.find("of the change's 3 records now hold other users or are gone: the user base "
                                           "was reordered since (a pack?)"),
                      std::string::npos)
                << undo.stderrText;
            EXPECT_EQ(Difference(since, ReadUsers()), "") << mode;
            EXPECT_EQ(Journal(), journal) << mode << ": no undo begun";
            EXPECT_EQ(testkit::ReadBytes(backupPath), vek) << mode << ": no backup taken";
        }
    }
}

TEST_F(CliSafety, LogAndUndoSayAJournalThatCannotBeReadAndWriteNothing) {
    struct Case {
        const char* what;
        // Returns nothing, which the FIFO case needs: ASSERT_EQ leaves its function with a bare
        // return.
        std::function<void(const std::string&)> plant;
        std::string words;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "KESTRUM.LOG is a folder, not a file"},
        {"binary garbage", [](const std::string& p) { testkit::WriteBytes(p, std::string("\x00\xFF\x13PK\x03\x04", 7)); },
         "KESTRUM.LOG is not a change journal of KESTRUM's (it does not begin with a change)"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "KESTRUM.LOG is not a regular file"},
    };
    // A real change comes first, so there is something an undo might wrongly touch and a backup it
    // might wrongly replace.
    ASSERT_EQ(Cli({"set", "credits=9", "--where", "all", "--yes"}).exitStatus, 0);
    const std::string changed = ReadUsers();
    const std::string vek = testkit::ReadBytes(backupPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the last round planted, be it a file, a folder or a FIFO.
        fs::remove_all(journalPath);
        c.plant(journalPath);
        // CliWith matters for the FIFO: opening one to read waits for a writer, and the timeout
        // turns that wait into status 124 instead of a test that hangs.
        const testkit::Run log = CliWith({"log"});
        EXPECT_EQ(log.exitStatus, 3);
        EXPECT_EQ(log.stderrText, "kestrum: " + c.words + "\n");
        // The failure is told on standard error alone, so a script reading the output never takes
        // it for an empty log.
        EXPECT_EQ(log.stdoutText, "");
        const testkit::Run undo = CliWith({"undo", "--yes"});
        EXPECT_EQ(undo.exitStatus, 3);
        EXPECT_EQ(undo.stderrText, "kestrum: " + c.words + ": no change can be undone until it can be read; "
                                   "C:\\RA\\MSGBASE\\USERS.BBS has not been touched\n");
        EXPECT_EQ(Difference(changed, ReadUsers()), "");
        EXPECT_EQ(testkit::ReadBytes(backupPath), vek) << "no backup taken";
    }
}

// Change #1 ended, with a line that is not the journal's and a RECORD line
// that cannot be read; #2 was cut short after three RECORD lines.
TEST_F(CliSafety, LogTellsAChangeCutShortAndHowManyOfItsLinesCannotBeRead) {
    const std::string zero(4, '\0'), nine("\x09\x00\x00\x00", 4);
    testkit::WriteBytes(journalPath,
                        "2026-12-22 08:00:00 BEGIN #1 where all: credits = 9\r\n" +
                            RecordLine(0, At(0, R::credits), zero, nine, "Al Hundred") +
                            "a line of something else\r\n"
                            "RECORD 1 OFFSET 1456 OLD 0G NEW 0A NAME Bea Above\r\n"
                            "2026-12-22 08:00:01 END #1 2 records changed\r\n"
                            "2026-12-22 08:05:00 BEGIN #2 where all: credits = 0\r\n" +
                            RecordLine(0, At(0, R::credits), nine, zero, "Al Hundred") +
                            RecordLine(1, At(1, R::credits), nine, zero, "Bea Above") +
                            RecordLine(2, At(2, R::credits), nine, zero, "Cy High"));
    const testkit::Run log = Cli({"log", "--json"});
    ASSERT_EQ(log.exitStatus, 0) << log.stderrText;
    testkit::WriteBytes(work + "/log.json", log.stdoutText);
    const testkit::Run read = testkit::RunPython(
        "import json, sys\n"
        "for c in json.loads(open(sys.argv[1]).read()):\n"
        "    print(c['change'], c['records'], c['ended'], c['written'], c['unreadable'])\n",
        {work + "/log.json"});
    // For #1, records is the 2 of its END line, and the unreadable lines are the foreign one and
    // the RECORD whose 0G is not hex. #2 has no END, so records is null, ended is false, and its
    // three RECORD lines are counted as written.
    EXPECT_EQ(read.stdoutText, "1 2 True 2 2\n2 None False 3 0\n") << read.stderrText;
}

TEST_F(CliSafety, UndoTakesBackAChangeTheMenusMade) {
    // Credits 500 for security above 100, through the security menu.
    Start("<Space> <Right> <Down> <Enter> 100 <Enter> <Enter> 500 <Enter>");
    // Makes sure the keys above really led to a change; if the menus moved, the undo would
    // otherwise have nothing to prove.
    ASSERT_NE(ReadUsers(), before);
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliSafety, LogRecordsAreTheJournalsWritesReadBackAsCsv) {
    // Al's security is exactly 100, so the filter leaves him out and takes Bea and Cy.
    ASSERT_EQ(Cli({"flag", "A2", "on", "--where", "security>100", "--yes"}).exitStatus, 0);
    const testkit::Run log = Cli({"log", "--records", "--csv", "--output", work + "/writes.csv"});
    ASSERT_EQ(log.exitStatus, 0) << log.stderrText;
    // The CSV goes through Python's reader, with newline='' so that the reader itself sees the CR
    // LF line ends.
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

    // Without --from the source is USERS.VEK, here the backup that the set above took before it
    // wrote.
    const testkit::Run vek = Cli({"restore", "--yes"});
    EXPECT_EQ(vek.exitStatus, 0) << vek.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    // A restore otherwise backs up the user file first. Doing so here would write the changed
    // bytes over the very copy to be restored.
    EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "") << "USERS.VEK itself is not overwritten first";
    // A restore is journalled as a change of its own, with the next number after the set.
    EXPECT_NE(Journal().find(" BEGIN #2 restore of USERS.BBS from USERS.VEK\r\n"), std::string::npos) << Journal();
    EXPECT_NE(Journal().find(" END #2 3 records changed ("), std::string::npos) << Journal();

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
    // A dated copy is not at risk from the new backup, so this time USERS.VEK is renewed and holds
    // the state with security 2.
    EXPECT_EQ(Difference(second, testkit::ReadBytes(backupPath)), "") << "the file it replaced is kept in USERS.VEK";
}

// The start copy's name carries no date: the list gives the time its file
// was last written, in the form of the dated copies' stamps.
TEST_F(CliSafety, RestoreListDatesUsersVekByItsFileTime) {
    WriteBackup(before);
    // Takes the time from the file itself rather than from the loop's value, and writes it in UTC
    // in the form the list uses.
    const auto shownAs = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(backupPath.c_str(), &st), 0);
        std::tm utc{};
        gmtime_r(&st.st_mtime, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
        return std::string(stamp);
    };
    std::vector<std::string> listed;
    // The two times are 1999-12-31 23:59:59 and 2021-07-04 12:34:56 in UTC, so a list showing the
    // present time would match neither.
    for (const std::time_t written : {std::time_t{946684799}, std::time_t{1625402096}}) {
        // utimensat wants the access time first and the write time second; the list follows the
        // second.
        const timespec times[2] = {{written, 0}, {written, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, backupPath.c_str(), times, 0), 0);
        // The child runs in UTC so that its local time agrees with gmtime_r above wherever the
        // test is run.
        const testkit::Run list = CliWith({"restore", "--list", "--csv"}, {"TZ=UTC"});
        EXPECT_EQ(list.exitStatus, 0) << list.stderrText;
        const std::string row = "USERS.VEK," + shownAs() + "," + backupPath + "\r\n";
        // The whole output is compared, which also shows that no other row is offered when just
        // USERS.VEK exists.
        EXPECT_EQ(list.stdoutText, "from,made,path\r\n" + row);
        listed.push_back(list.stdoutText);
    }
    EXPECT_NE(listed[0], listed[1]) << "the time follows the file";
    // With the backup gone the list is its header and nothing more, rather than a row for a file
    // that is not there.
    fs::remove(backupPath);
    EXPECT_EQ(CliWith({"restore", "--list", "--csv"}, {"TZ=UTC"}).stdoutText, "from,made,path\r\n");
}

TEST_F(CliSafety, RestoreFromAFileThatIsNotThereWritesNothing) {
    const testkit::Run run = Cli({"restore", "--from", "NOSUCH.BBS", "--yes"});
    EXPECT_EQ(run.exitStatus, 3);
    // The message gives both places tried: the folder of dated copies, and the name taken from the
    // working folder.
    EXPECT_EQ(run.stderrText, "kestrum: --from: NOSUCH.BBS is neither a dated copy in " + datedDir + " nor a file (" +
                                  work + "/NOSUCH.BBS)\n");
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_FALSE(testkit::Exists(journalPath));
}

TEST_F(CliSafety, RestoreRefusesASourceThatIsNotAUserFileOrIsTheUserFileAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<std::string()> plant;  // gives --from
        std::string words;                                   // after "kestrum: --from: "
    };
    const std::string untouched = "; C:\\RA\\MSGBASE\\USERS.BBS has not been touched";
    // Two endings for the refusals. A file of the wrong size may be forced, so its message offers
    // --force; a FIFO, a folder or the user file itself may not, and their messages end without
    // the offer.
    const std::string forced = untouched + " (--force restores it anyway)";
    const std::string config = testkit::ReadBytes(drive + "/RA/CONFIG.RA");
    // The CONFIG.RA case rests on a size that does not divide by 1016. If the fixture's file ever
    // did, this stops the test with a clear reason.
    ASSERT_NE(config.size() % userbase::kRecordSize, 0u);
    const Case cases[] = {
        {"an empty file",
         [this] {
             // Zero bytes is also a whole number of records, 0 * 1016, so an empty file needs a
             // refusal of its own beside the one for odd sizes.
             testkit::WriteBytes(work + "/EMPTY.BBS", "");
             return std::string("EMPTY.BBS");
         },
         "EMPTY.BBS is empty, so it is not a user file (" + work + "/EMPTY.BBS)" + forced},
        {"three bytes, as /etc/hostname",
         [this] {
             testkit::WriteBytes(work + "/hostname", "box");
             return work + "/hostname";
         },
         work + "/hostname is 3 bytes, not a whole number of 1016-byte records, so it is not a user file" + forced},
        {"CONFIG.RA", [] { return std::string("C:\\RA\\CONFIG.RA"); },
         "C:\\RA\\CONFIG.RA is " + std::to_string(config.size()) +
             " bytes, not a whole number of 1016-byte records, so it is not a user file (" + drive + "/RA/CONFIG.RA)" +
             forced},
        {"a FIFO",
         [this] {
             ::mkfifo((work + "/FIFO").c_str(), 0644);
             return work + "/FIFO";
         },
         work + "/FIFO is not a regular file (a FIFO)" + untouched},
        {"a folder",
         [this] {
             fs::create_directory(work + "/OLD");
             return work + "/OLD";
         },
         work + "/OLD is not a regular file (a folder)" + untouched},
        {"USERS.BBS in lower case", [] { return std::string("C:\\RA\\MSGBASE\\users.bbs"); },
         "C:\\RA\\MSGBASE\\users.bbs is C:\\RA\\MSGBASE\\USERS.BBS itself (" + usersPath +
             "): there is nothing to restore from" + untouched},
        {"a hard link of USERS.BBS",
         [this] {
             // The link has another name but is the same file, so comparing paths alone would not
             // catch it.
             fs::create_hard_link(usersPath, work + "/LINK.BBS");
             return std::string("LINK.BBS");
         },
         "LINK.BBS is C:\\RA\\MSGBASE\\USERS.BBS itself (" + work + "/LINK.BBS): there is nothing to restore from" +
             untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = c.plant();
        for (const char* mode : {"--dry-run", "--yes"}) {
            // The dry run must refuse in the same words as the real run, and the timeout covers
            // the FIFO in both.
            const testkit::Run run = CliWith({"restore", "--from", from, mode});
            EXPECT_EQ(run.exitStatus, 3) << mode << " (124: it waited): " << run.stdoutText;
            EXPECT_EQ(run.stderrText, "kestrum: --from: " + c.words + "\n") << mode;
        }
        // Checked after each case, so a refusal that still wrote, took a backup or began a journal
        // is pinned to the source that caused it.
        EXPECT_EQ(Difference(before, ReadUsers()), "");
        EXPECT_FALSE(testkit::Exists(backupPath)) << "no backup taken";
        EXPECT_TRUE(DatedCopies().empty());
        EXPECT_FALSE(testkit::Exists(journalPath)) << "nothing journalled";
    }
    // --force lets no such file through but one of any size.
    const testkit::Run itself = CliWith({"restore", "--from", "C:\\RA\\MSGBASE\\users.bbs", "--force", "--yes"});
    EXPECT_EQ(itself.exitStatus, 3);
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliSafety, ForceRestoresAFileOfAnySizeAfterTheBackup) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string told;
    };
    // Three bytes make 3 / 1016 = 0 whole records with 3 left over, and the message leaves out the
    // bytes when none are left.
    const Case cases[] = {
        {"three bytes", "box", "(0 records and 3 bytes)"},
        {"nothing", "", "(0 records)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left an odd file in place of the user base, so the planted one is put
        // back for the backup check below to mean something.
        WriteUsers(before);
        testkit::WriteBytes(work + "/ODD.BBS", c.bytes);
        const testkit::Run run = CliWith({"restore", "--from", "ODD.BBS", "--force", "--yes"});
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "C:\\RA\\MSGBASE\\USERS.BBS restored from ODD.BBS " + c.told + "\n");
        EXPECT_EQ(ReadUsers(), c.bytes);
        // Forcing skips the check of the size, not the backup, so the full user file can still be
        // brought back.
        EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "") << "the user file was kept first";
    }
}

// USERS.VEK named another way is still the start copy: no backup is taken
// over it (with no dated copies kept, that would lose it), and its bytes
// come back.
TEST_F(CliSafety, RestoreOfUsersVekUnderAnotherNameBringsItBackAndKeepsIt) {
    struct Case {
        const char* what;
        std::function<std::string()> plant;  // gives --from
    };
    // A relative path, a symbolic link and a hard link all lead to the same file, so the program
    // has to know USERS.VEK by the file and not by how it is spelled.
    const Case cases[] = {
        {"a relative host path", [] { return std::string("../c/RA/MSGBASE/USERS.VEK"); }},
        {"a symbolic link",
         [this] {
             fs::create_symlink(backupPath, work + "/VEK.LNK");
             return std::string("VEK.LNK");
         }},
        {"a hard link",
         [this] {
             fs::create_hard_link(backupPath, work + "/SAVED.BBS");
             return work + "/SAVED.BBS";
         }},
    };
    // With no dated copies USERS.VEK is the one place that still holds the first bytes, so a
    // backup written over it would leave nothing to restore.
    const std::vector<std::string> noDatedCopies{"KESTRUM_KEEP_BACKUPS=0"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUsers(before);
        // Each round has the set below make USERS.VEK anew, from the planted file.
        fs::remove(backupPath);
        ASSERT_EQ(CliWith({"set", "security=1", "--where", "all", "--yes"}, noDatedCopies).exitStatus, 0);
        ASSERT_NE(ReadUsers(), before);
        // Planted after the set, because a hard link needs its target to exist already.
        const std::string from = c.plant();
        const testkit::Run run = CliWith({"restore", "--from", from, "--yes"}, noDatedCopies);
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        // The message repeats the name as given and adds which file it turned out to be, with the
        // 300 bytes after the last record counted apart.
        EXPECT_EQ(run.stdoutText, "C:\\RA\\MSGBASE\\USERS.BBS restored from " + from +
                                      " (USERS.VEK, 3 records and 300 bytes)\n");
        EXPECT_EQ(Difference(before, ReadUsers()), "");
        EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "") << "USERS.VEK is kept";
        // Removing a file that is not there is no error, so both names can be cleared whichever
        // case ran.
        fs::remove(work + "/VEK.LNK");
        fs::remove(work + "/SAVED.BBS");
    }
}

TEST_F(CliSafety, RestoreOfTheDatedCopyItsOwnBackupLetsGoStillBringsItBack) {
    const std::string older = EncodeFile({{"Old Timer", 99}});
    fs::create_directories(datedDir);
    testkit::WriteBytes(datedDir + "/USERS-20200101-000000.BBS", older);
    // One dated copy kept: the backup taken first lets this one go.
    const testkit::Run run = CliWith({"restore", "--from", "USERS-20200101-000000.BBS", "--yes"}, {"KESTRUM_KEEP_BACKUPS=1"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(Difference(older, ReadUsers()), "");
    EXPECT_EQ(Difference(before, testkit::ReadBytes(backupPath)), "");
    // One copy is left and it is not the old one, which proves that the rotation really did remove
    // the source.
    ASSERT_EQ(DatedCopies().size(), 1u);
    EXPECT_NE(DatedCopies()[0], "USERS-20200101-000000.BBS");
}

// An earlier version kept the dated copies in the working folder's BACKUPS:
// they are still offered and restored, named any way a dated copy is, and
// the new folder's rotation never lets them go.
TEST_F(CliSafety, ADatedCopyAnEarlierVersionKeptInTheWorkingFolderIsStillRestored) {
    const std::string older = EncodeFile({{"Old Timer", 99}});
    const std::string old = work + "/BACKUPS/USERS-20200101-000000.BBS";
    fs::create_directories(work + "/BACKUPS");
    testkit::WriteBytes(old, older);
    const testkit::Run list = CliWith({"restore", "--list", "--csv"});
    EXPECT_NE(list.stdoutText.find("USERS-20200101-000000.BBS,2020-01-01 00:00:00," + old + "\r\n"), std::string::npos)
        << list.stdoutText;
    // Four ways to name one copy: the bare file name, its path with either slash, and the stamp
    // that the list shows for it.
    for (const std::string from : {"USERS-20200101-000000.BBS", "BACKUPS/USERS-20200101-000000.BBS",
                                   "BACKUPS\\USERS-20200101-000000.BBS", "2020-01-01 00:00:00"}) {
        SCOPED_TRACE(from);
        // Each round starts from the planted user file, as the last one left the old copy's bytes
        // there.
        WriteUsers(before);
        const testkit::Run run = CliWith({"restore", "--from", from, "--yes"}, {"KESTRUM_KEEP_BACKUPS=1"});
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "C:\\RA\\MSGBASE\\USERS.BBS restored from BACKUPS/USERS-20200101-000000.BBS (1 record)\n");
        EXPECT_EQ(Difference(older, ReadUsers()), "");
        EXPECT_EQ(testkit::ReadBytes(old), older) << "left where it was";
        // With a limit of one, the new dated copy fills the new folder's only place, and the old
        // folder's copy is neither counted nor removed.
        EXPECT_EQ(DatedCopies().size(), 1u) << "the user file it replaced, beside the user file";
    }
}

}  // namespace
}  // namespace kestrum
