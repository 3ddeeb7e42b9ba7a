// The restore that asks: the list of restore points, the undo of the last
// change from the journal (one cut short offered as such, a journal that
// cannot be read said in its place), a dated backup brought back, their
// rotation, and Escape or No at every step writing nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;
using testkit::RunOptions;

// Each run starts at the title screen, so the script passes that first, walks the menu and opens
// the list of restore points. The trailing blank lets a test append its own keys, which then start
// on the list's first entry, the start copy. With a journal present, the undo or its refusal comes
// second and the dated backups move one place down.
const std::string kRestore = "<Space> <Right> <Down> <Down> <Down> <Enter> ";
// Credits 500 for everyone above security 0.
const std::string kCreditsForAll = "<Space> <Right> <Down> <Enter> 0 <Enter> <Enter> 500 <Enter> <Space>";

// The site's helpers and paths are inherited as protected, so the test bodies can use them
// directly. Each call of Start or StartWith is a separate run of the program; the runs of one test
// share nothing but the files on disk.
class RestorePoints : public ::testing::Test, protected testkit::Site {
protected:
    // The securities 10, 20 and 30 all lie above 0, so the credits change below selects all three
    // records. The encoded bytes stay in `before` as the baseline for the comparisons.
    void SetUp() override {
        WriteConfig();
        std::vector<FixtureUser> users = {{"Al One", 10}, {"Bo Two", 20}, {"Cy Three", 30}};
        before = EncodeFile(users, 7);
        WriteUsers(before);
    }
    // Read from disk at each call, so it shows what the latest run left there; a test that needs
    // an earlier state must keep a copy.
    std::string Now() const { return testkit::ReadBytes(usersPath); }
    // Adds one variable to the site's usual environment for this run only; the rotation test sets
    // the number of kept backups with it.
    testkit::Run StartWith(const std::string& keys, const std::string& setting) const {
        std::vector<std::string> env = Environment();
        env.push_back(setting);
        return testkit::RunKestrum(testkit::RunOptions(keys, work, env));
    }
    // The dated copies' names in `folder`, oldest first.
    static std::vector<std::string> Backups(const std::string& folder) {
        std::vector<std::string> names;
        // The folder must exist, since the iterator throws otherwise. It yields names in no set
        // order, hence the sort below; the names carry the year first, so sorting them as text
        // sorts them by date.
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // A search from the end limited to position 0 matches only a name that begins with the
            // prefix.
            if (name.rfind("USERS-", 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string before;
};

// Writes bytes as the journal's OLD and NEW fields have them: two capital digits a byte, the high
// half first. The bytes F4 01 00 00 become F4010000.
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, so a byte of 80 hex or more does not turn negative and index before the
    // digit table.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

TEST_F(RestorePoints, UndoPutsBackWhatTheChangeWroteAndLeavesARecordChangedSince) {
    Start(kCreditsForAll);
    const std::string changed = Now();
    // If the change wrote nothing, the undo would have nothing to prove, so the test stops here.
    ASSERT_NE(changed, before);
    // RemoteAccess writes Bo's record back at log-off meanwhile.
    const std::string byTheBbs = WithBytes(changed, At(1, R::credits), std::string("\x09\x00\x00\x00", 4));
    WriteUsers(byTheBbs);

    const testkit::Run listed = Start(kRestore);
    EXPECT_NE(listed.dump.find("Undo the last change: security greater than 0: Credits = 500 (3 records)"), std::string::npos)
        << listed.dump;
    // The undo stands second, below the start copy; <Enter> asks and y agrees. Al and Cy still
    // hold the 500 the change wrote, Bo holds 9, so two writes go back and one stays.
    const testkit::Run undone = Start(kRestore + "<Down> <Enter> y");
    EXPECT_NE(undone.dump.find("2 writes put back; 1 left alone, changed since."), std::string::npos) << undone.dump;
    // Built from the bytes before the change, with only Bo's later credits laid over them: this
    // also catches an undo that touches any other byte.
    std::string expected = WithBytes(before, At(1, R::credits), std::string("\x09\x00\x00\x00", 4));
    EXPECT_EQ(Now(), expected);

    // The undo is journalled as a change of its own, #2, naming the one it took back and counting
    // only the two records it wrote.
    const std::string journal = testkit::ReadBytes(journalPath);
    EXPECT_NE(journal.find(" BEGIN #2 undo #1 security greater than 0: Credits = 500\r\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find(" END #2 2 records changed ("), std::string::npos) << journal;
    // Neither the undone change nor the undo itself may appear in the list now.
    const testkit::Run again = Start(kRestore);
    EXPECT_EQ(again.dump.find("Undo the last change"), std::string::npos) << "an undone change is not offered again";
}

// Killed after two RECORD lines, the second one's bytes never stored.
TEST_F(RestorePoints, AChangeCutShortIsOfferedAsSuchAndUndoneAsFarAsItWent) {
    // 500 is 01F4 hex, stored low byte first. The length is given because the text would otherwise
    // end at the first zero byte.
    const std::string credits500("\xF4\x01\x00\x00", 4);
    auto was = [&](long r) { return before.substr(static_cast<std::size_t>(At(r, R::credits)), 4); };
    // Builds a RECORD line as the program writes it: the offset of the credits in the file and
    // their four bytes before and after. The old bytes come from `before`, so they agree with the
    // user file planted below.
    auto line = [&](long r, const char* name) {
        return "RECORD " + std::to_string(r) + " OFFSET " + std::to_string(At(r, R::credits)) + " OLD " + Hex(was(r)) +
               " NEW " + Hex(credits500) + " NAME " + name + "\r\n";
    };
    // A BEGIN with no END after it is what marks the change as cut short.
    testkit::WriteBytes(journalPath, "2026-12-22 08:25:30 BEGIN #1 security greater than 0: Credits = 500\r\n" +
                                                   line(0, "Al One") + line(1, "Bo Two"));
    // Only Al's record gets the new bytes. Bo's still holds the old ones although the journal has
    // a line for him, so the undo must tell "not written yet" from "changed since".
    WriteUsers(WithBytes(before, At(0, R::credits), credits500));

    const testkit::Run listed = Start(kRestore);
    // The description gives way to the size: the line must say it was cut short.
    EXPECT_NE(listed.dump.find("│ Undo the last change: security greater t... (cut short: 2 records written) │"),
              std::string::npos)
        << listed.dump;
    // The script ends at the question, so the dump shows it; here the description is given in
    // full.
    const testkit::Run asked = Start(kRestore + "<Down> <Enter>");
    EXPECT_EQ(testkit::NoticeText(asked),
              "The last change, \"security greater than 0: Credits = 500\" (cut short: 2 records written), is undone: "
              "each record it wrote gets its old bytes back where it still holds what the change wrote. A record "
              "changed since is left alone. Undo it (y/N)?")
        << asked.dump;
    // Al's record holds the NEW bytes and is put back; Bo's equals OLD and needs no write, so it
    // is counted apart.
    const testkit::Run undone = Start(kRestore + "<Down> <Enter> y");
    EXPECT_EQ(testkit::NoticeText(undone), "1 write put back; 1 still as before the change. Press A Key!") << undone.dump;
    EXPECT_EQ(Now(), before);
}

TEST_F(RestorePoints, AJournalThatCannotBeReadIsSaidWhereTheUndoWouldBe) {
    // `plant` puts the unreadable thing at the journal's path, and `problem` is the reason the
    // notice must open with.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        std::string problem;
    };
    // The garbage literal is split after its first byte because the E that follows would be read
    // as a further hex digit. The explicit length of 8 keeps the closing zero byte.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "KESTRUM.LOG is a folder, not a file"},
        {"binary garbage", [](const std::string& p) { testkit::WriteBytes(p, std::string("\x7F" "ELF\x02\x01\x01\x00", 8)); },
         "KESTRUM.LOG is not a change journal of KESTRUM's (it does not begin with a change)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, be it a folder or a file, and is no error when nothing
        // is there.
        fs::remove_all(journalPath);
        c.plant(journalPath);
        const testkit::Run listed = Start(kRestore);
        EXPECT_NE(listed.dump.find("Undo the last change: none, KESTRUM.LOG cannot be read"), std::string::npos)
            << listed.dump;
        // Choosing the entry gives a notice with the reason instead of the question.
        const testkit::Run told = Start(kRestore + "<Down> <Enter>");
        EXPECT_NE(told.dump.find("NO UNDO"), std::string::npos) << told.dump;
        EXPECT_EQ(testkit::NoticeText(told), c.problem + ". Every change is told in it; until it can be read, no change "
                                              "can be undone from here. (KESTRUM.LOG = " + journalPath +
                                              ") C:\\RA\\MSGBASE\\USERS.BBS has not been touched. Press A Key!")
            << told.dump;
        EXPECT_EQ(Now(), before);
    }
}

// Beside the user file, or in the working folder's BACKUPS where an earlier
// version kept them: a dated backup is offered and written back either way.
TEST_F(RestorePoints, ADatedBackupIsWrittenIntoTheUserFileItself) {
    // One user against the three in the file, so the restore must also shorten it.
    const std::string older = EncodeFile({{"Old Timer", 99}}, 1);
    // Both passes share one site, so the files are reset by hand. The journal has to go too: the
    // first pass's restore is recorded in it, and the undo offered for that would shift the list
    // by one.
    for (const std::string& folder : {datedDir, work + "/BACKUPS"}) {
        SCOPED_TRACE(folder);
        WriteUsers(before);
        fs::remove_all(datedDir);
        fs::remove_all(work + "/BACKUPS");
        fs::remove(journalPath);
        fs::create_directories(folder);
        testkit::WriteBytes(folder + "/USERS-20200101-000000.BBS", older);
        // The inode number is noted before the restore; a file replaced by renaming another over
        // it would come back with a different one.
        struct stat st {};
        ::stat(usersPath.c_str(), &st);
        // The start copy, this start's dated copy, then the old one.
        const testkit::Run listed = Start(kRestore + "<Down> <Down>");
        EXPECT_NE(listed.dump.find("The backup of 2020-01-01 00:00:00"), std::string::npos) << listed.dump;
        // The listing run has already stored a dated copy of these same bytes and they are not
        // stored twice, so two <Down> still reach the old backup.
        Start(kRestore + "<Down> <Down> <Enter> y");
        EXPECT_EQ(Now(), older);
        struct stat after {};
        ::stat(usersPath.c_str(), &after);
        EXPECT_EQ(after.st_ino, st.st_ino) << "in place, not a new file";
        EXPECT_NE(testkit::ReadBytes(journalPath).find("restore of USERS.BBS from BACKUPS/USERS-20200101-000000.BBS"),
                  std::string::npos);
        EXPECT_EQ(testkit::ReadBytes(folder + "/USERS-20200101-000000.BBS"), older) << "left where it was";
    }
}

// Only the copies beside the user file are rotated: those an earlier version
// left in the working folder stay however few are to be kept.
TEST_F(RestorePoints, TheNewestDatedBackupsAreKept) {
    fs::create_directories(datedDir);
    // Each file holds its own name as its content, so none equals the user file and this start's
    // copy counts as new.
    for (const char* old : {"USERS-20200101-000000.BBS", "USERS-20210101-000000.BBS", "USERS-20220101-000000.BBS"}) {
        testkit::WriteBytes(datedDir + "/" + old, old);
    }
    const std::string earlier = work + "/BACKUPS";
    fs::create_directories(earlier);
    // One is older and one newer than the copies beside the user file. Were the 2023 one counted
    // in the rotation, it would push out the 2022 one expected below.
    const std::vector<std::string> left = {"USERS-20190101-000000.BBS", "USERS-20230101-000000.BBS"};
    for (const std::string& old : left) testkit::WriteBytes(earlier + "/" + old, old);
    // Passing the title is enough to make the backup. Three old copies and the new one make four;
    // with two to keep, those of 2020 and 2021 go.
    StartWith("<Space>", "KESTRUM_KEEP_BACKUPS=2");
    const std::vector<std::string> kept = Backups(datedDir);
    // Stops the test here because both entries are indexed next.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], "USERS-20220101-000000.BBS");
    EXPECT_EQ(testkit::ReadBytes(datedDir + "/" + kept[1]), before) << "this start's copy";
    StartWith("<Space>", "KESTRUM_KEEP_BACKUPS=2");
    EXPECT_EQ(Backups(datedDir), kept) << "the same bytes are not stored again";
    // Zero turns the rotation off rather than emptying the folder.
    StartWith("<Space>", "KESTRUM_KEEP_BACKUPS=0");
    EXPECT_EQ(Backups(datedDir), kept) << "none kept, none let go";
    EXPECT_EQ(Backups(earlier), left);
}

TEST_F(RestorePoints, EscapeOrNoAtEveryStepWritesNothing) {
    Start(kCreditsForAll);
    const std::string changed = Now();
    // The scripts leave the list itself or refuse the question, by n or by <Esc>, at the start
    // copy, at the undo and at entries further down. No pass may write, so the next one starts
    // from the same file without a reset.
    for (const char* keys : {"<Esc>", "<Enter> n", "<Enter> <Esc>", "<Down> <Enter> n", "<Down> <Enter> <Esc>",
                             "<Down> <Down> <Enter> n", "<Down> <Down> <Down> <Enter> <Esc>"}) {
        Start(kRestore + keys);
        EXPECT_EQ(Now(), changed) << keys;
    }
}

TEST_F(RestorePoints, AUserFileThatCannotBeWrittenIsNotRestoredAndTheBoxAndTheCommandLineSayWhy) {
    Start(kCreditsForAll);
    const std::string changed = Now();
    ASSERT_NE(changed, before);
    // Root writes whatever a file's mode says, so as root the program runs
    // as the unprivileged user 65534 through setpriv, the site opened up to
    // it but for the user file.
    std::vector<std::string> wrapper;
    if (::geteuid() == 0) {
        if (!testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
        wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // Folders need the execute bit to be entered, so they get all permissions; plain files get
        // reading and writing only.
        fs::permissions(root.path(), fs::perms::all);
        for (const auto& e : fs::recursive_directory_iterator(root.path())) {
            fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms(0666));
        }
    }
    // Must follow the loop above, which makes the user file writable along with the rest.
    fs::permissions(usersPath, fs::perms(0444));
    // The same sentence is expected in both places: the box adds its key prompt, the command line
    // puts the program's name before it.
    const std::string words = "C:\\RA\\MSGBASE\\USERS.BBS was not restored from USERS.VEK: opening "
                              "C:\\RA\\MSGBASE\\USERS.BBS failed: access is denied. (C:\\RA\\MSGBASE\\USERS.BBS = " +
                              usersPath + ") C:\\RA\\MSGBASE\\USERS.BBS has not been touched.";

    RunOptions screen(kRestore + "<Enter> y", work, Environment());
    screen.wrapper = wrapper;
    const testkit::Run shown = testkit::RunKestrum(screen);
    EXPECT_TRUE(shown.traced("COPY C:\\RA\\MSGBASE\\USERS.VEK C:\\RA\\MSGBASE\\USERS.BBS failed")) << shown.stderrText;
    EXPECT_EQ(shown.trace.back(), "END keys-exhausted") << "the box waits for a key";
    EXPECT_NE(shown.dump.find("RESTORE FAILED"), std::string::npos) << shown.dump;
    EXPECT_EQ(testkit::NoticeText(shown), words + " Press A Key!") << shown.dump;
    EXPECT_EQ(Now(), changed);
    // One key closes it, and the security menu is back.
    screen.keys += " <Space>";
    // The whole script runs again from the title, one key longer, so the restore fails a second
    // time before the box is closed.
    const testkit::Run closed = testkit::RunKestrum(screen);
    EXPECT_EQ(testkit::NoticeText(closed), "") << closed.dump;
    EXPECT_NE(closed.dump.find("Restore USERS.BBS If You STUFFED Up Changes Badly"), std::string::npos) << closed.dump;

    // No key script here: the arguments make it a command, and --yes answers the question
    // beforehand.
    RunOptions command({}, work, Environment());
    command.wrapper = wrapper;
    command.arguments = std::vector<std::string>{"restore", "--yes"};
    const testkit::Run told = testkit::RunKestrum(command);
    EXPECT_EQ(told.exitStatus, 3);
    EXPECT_EQ(told.stderrText, "kestrum: " + words + "\n");
    EXPECT_EQ(Now(), changed);
}

}  // namespace
}  // namespace kestrum
