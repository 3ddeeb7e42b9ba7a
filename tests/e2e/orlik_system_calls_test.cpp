// The companion's SYS screen through the built programs: the total of
// SYSINFO.BBS beside the users' calls, the two ways to change it and the
// bytes they write, and the files it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"
#include "tools/demo/system_files.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// One command line argument carries both files: the system record's path first, then an
// exclamation mark, then the user base's path. These are DOS paths; the tests reach the same files
// through host paths built on the site's drive folder.
const std::string kArgument = "C:\\RA\\SYSINFO.BBS!C:\\RA\\MSGBASE\\USERS.BBS";

// SetUp runs before each test, but the cases inside one test share its files. A loop whose cases
// change those files therefore deletes what a case left behind and calls SetUp again. The member
// original holds the bytes last set up for SYSINFO.BBS, and the checks compare the file on disk
// with it.
class OrlikSystemCalls : public ::testing::Test, protected testkit::Site {
protected:
    std::string sysinfo = drive + "/RA/SYSINFO.BBS";
    std::string backup = drive + "/RA/SYSINFO.BAK";
    std::string original;

    void SetUp() override {
        WriteConfig();
        std::vector<demo::UserFixture> users(3);
        users[0].name = "Ann Able";
        users[0].calls = 100;
        users[1].name = "Bo Brown";
        users[1].calls = 200;
        users[2].name = "Gone Away";
        users[2].calls = 7;
        // The deleted user keeps 7 calls on purpose: the sum the screen offers is 100 + 200 + 7 =
        // 307, so a program that skipped deleted records would show 300 and fail.
        users[2].attributes1 = demo::Attr1::deleted;
        WriteUsers(UserBytes(users));
        const auto bytes = demo::EncodeSysInfo({12345, "Kim Ng", "Barra"});
        original.assign(bytes.begin(), bytes.end());
        testkit::WriteBytes(sysinfo, original);
    }
    // The keys are played to the program in order. A wrapper, when given, is the command the
    // program is started under, as the read-only test does to run it as another user.
    testkit::Run Sys(const std::string& keys, const std::string& argument = kArgument,
                     std::vector<std::string> wrapper = {}) const {
        testkit::RunOptions options(keys, work, Environment());
        options.wrapper = std::move(wrapper);
        return testkit::RunOrlik(options, {"SYS", argument});
    }
    // SYSINFO.BBS as it should be with `total` in bytes 0-3.
    std::string WithTotal(std::uint32_t total) const {
        std::string bytes = original;
        // The total is stored low byte first. For 307, which is hex 133, the bytes become 33 01 00
        // 00. The shift binds tighter than the mask, so each step moves its byte down and then
        // cuts it out. The rest is a copy of the original, so comparing a whole file with this
        // result also proves that no other byte moved.
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(total >> (8 * i) & 0xFF);
        return bytes;
    }
};

TEST_F(OrlikSystemCalls, ShowsTheTotalBesideTheUsersSum) {
    const testkit::Run run = Sys("<Esc>");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.trace.back(), "END done");
    EXPECT_EQ(run.text(0, 62, 16), "╡ SYSTEM CALLS ╞");
    EXPECT_EQ(run.text(5, 33, 17), "C:\\RA\\SYSINFO.BBS");
    EXPECT_EQ(run.text(6, 11, 28), "Total calls           12,345");
    EXPECT_EQ(run.attr(6, 33), 15);
    EXPECT_EQ(run.text(7, 33, 6), "Kim Ng");
    EXPECT_EQ(run.text(13, 11, 25), "Calls of 3 users      307");
    // The difference is 12,345 - 307 = 12,038, with the file's total as the larger side.
    EXPECT_EQ(run.text(16, 33, 26), "12,038 more in SYSINFO.BBS");
    EXPECT_EQ(testkit::ReadBytes(sysinfo), original);
    // Looking at the screen must not leave a backup; one is made only on the way to a write.
    EXPECT_FALSE(testkit::Exists(backup));
}

// The keys e and s work in either case and so does the confirming y. With e the total is typed,
// with s it is taken from the users' sum.
TEST_F(OrlikSystemCalls, EAndSWriteOnlyTheTotalAfterABackup) {
    struct Case {
        std::string keys;
        std::uint32_t total;
    };
    const Case cases[] = {
        {"e 500 <Enter> y", 500},
        {"E 4294967295 <Enter> Y", 4294967295u},
        {"s y", 307},
        {"e 0 <Enter> y", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const testkit::Run run = Sys(c.keys + " <Esc>");
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(testkit::ReadBytes(sysinfo), WithTotal(c.total));
        EXPECT_EQ(testkit::ReadBytes(backup), original) << "the file as it was";
        EXPECT_TRUE(run.traced("COPY C:\\RA\\SYSINFO.BBS C:\\RA\\SYSINFO.BAK ok"));
        const std::string note = "Written. The file as it was is C:\\RA\\SYSINFO.BAK.";
        EXPECT_EQ(run.row(24).substr(1, note.size()), note);
        // SetUp rewrites SYSINFO.BBS but not the backup, so the backup is removed by hand. Left in
        // place, it could satisfy the next case's check without a new copy being made.
        fs::remove(backup);
        SetUp();
    }
    // No Esc here, so the last screen is the one drawn after the write. With 307 on both sides the
    // line about the difference turns into a plain statement that they agree.
    const testkit::Run shown = Sys("s y");
    EXPECT_EQ(shown.text(6, 33, 3), "307") << "the screen shows the new total";
    EXPECT_EQ(shown.text(16, 33, 8), "the same");
}

TEST_F(OrlikSystemCalls, NothingIsWrittenUnlessConfirmed) {
    // Both steps can be called off: the typing of the number and the question after it. 4294967296
    // is one past the range and would become 0 if it were cut to 32 bits. The last case is a key
    // the screen has no use for.
    const std::string cases[] = {"e 500 <Enter> n", "e <Esc>", "s n", "s <Esc>", "e 4294967296 <Enter> <Esc>", "x"};
    for (const std::string& keys : cases) {
        SCOPED_TRACE(keys);
        const testkit::Run run = Sys(keys + " <Esc>");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(testkit::ReadBytes(sysinfo), original);
        EXPECT_FALSE(testkit::Exists(backup));
    }
    // Without a closing Esc the refusal is still on the bottom row when the run ends.
    const testkit::Run tooLarge = Sys("e 4294967296 <Enter>");
    EXPECT_TRUE(tooLarge.traced("BELL"));
    const std::string note = "The total is a number from 0 to 4,294,967,295.";
    EXPECT_EQ(tooLarge.row(24).substr(1, note.size()), note);
}

TEST_F(OrlikSystemCalls, ALongerSysinfoKeepsEveryByteButTheTotal) {
    // The extra bytes go into original as well as into the file, because WithTotal builds the
    // expected contents from it. A program that wrote back just the 168-byte record would lose the
    // 32 bytes at the end.
    original += std::string(32, '\x7E');
    testkit::WriteBytes(sysinfo, original);
    const testkit::Run run = Sys("s y");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(testkit::ReadBytes(sysinfo), WithTotal(307));
}

// Every case plays "s y", the keys that would change the total if the screen came up, so an
// unchanged file shows that the program stopped before it took them as a command.
TEST_F(OrlikSystemCalls, FilesItCannotUseAreNamedAndNothingIsWritten) {
    struct Case {
        std::string name;
        // The lambdas read the fixture's members when they are called, not when the table is
        // built, so each works on the files the previous SetUp restored.
        std::function<void()> make;
        std::string argument;
        std::string said;
    };
    const Case cases[] = {
        {"no SYSINFO.BBS", [&] { fs::remove(sysinfo); }, kArgument,
         "Opening C:\\RA\\SYSINFO.BBS: the file does not exist"},
        {"a short SYSINFO.BBS", [&] { testkit::WriteBytes(sysinfo, original.substr(0, 100)); }, kArgument,
         "C:\\RA\\SYSINFO.BBS holds 100 bytes, not the 168 of a system record"},
        {"a folder", [&] { fs::remove(sysinfo); fs::create_directories(sysinfo); }, kArgument,
         "Opening C:\\RA\\SYSINFO.BBS: it is a folder, not a file"},
        {"an unmapped drive", [] {}, "G:\\SYSINFO.BBS!C:\\RA\\MSGBASE\\USERS.BBS",
         "Opening G:\\SYSINFO.BBS: drive G has no folder on this host (set KESTRUM_DRIVE_G)"},
        {"no USERS.BBS", [&] { fs::remove(usersPath); }, kArgument,
         "Opening C:\\RA\\MSGBASE\\USERS.BBS: the file does not exist"},
        {"USERS.BBS not whole records", [&] { testkit::WriteBytes(usersPath, std::string(3000, '\0')); }, kArgument,
         "C:\\RA\\MSGBASE\\USERS.BBS holds 3000 bytes: not a whole number of 1016-byte user records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // A case may have removed the file or put a folder in its place, and neither can be read
        // as bytes; the comparison further down is skipped for them too.
        const std::string before = testkit::Exists(sysinfo) && fs::is_regular_file(sysinfo) ? testkit::ReadBytes(sysinfo) : "";
        const testkit::Run run = Sys("s y", c.argument);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(testkit::NoticeText(run), c.said + " Press A Key!") << run.dump;
        EXPECT_EQ(run.trace.back(), "END could-not");
        if (fs::is_regular_file(sysinfo)) {
            EXPECT_EQ(testkit::ReadBytes(sysinfo), before);
        }
        EXPECT_FALSE(testkit::Exists(backup));
        // The path may now be a folder, which has to go before SetUp can write a file there.
        fs::remove_all(sysinfo);
        SetUp();
    }
}

TEST_F(OrlikSystemCalls, ABackupThatCannotBeMadeStopsTheWrite) {
    // A folder under the backup's name makes the copy fail while SYSINFO.BBS itself stays
    // writable, so nothing but the failed copy can hold the write back.
    fs::create_directories(backup);
    const testkit::Run run = Sys("s y");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.traced("COPY C:\\RA\\SYSINFO.BBS C:\\RA\\SYSINFO.BAK failed"));
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the notice and leaves the reason after the colon open.
    EXPECT_EQ(testkit::NoticeText(run).rfind("Replacing C:\\RA\\SYSINFO.BAK failed: ", 0), 0u) << run.dump;
    EXPECT_EQ(testkit::ReadBytes(sysinfo), original);
}

TEST_F(OrlikSystemCalls, AReadOnlySysinfoIsShownButNotWritten) {
    // Root is not held back by a file's mode, so the run has to drop to user 65534, and only root
    // can make that change.
    if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    // The folders are opened to everyone so that the file's own mode is what denies the write. It
    // also means a backup could have been created, so its absence below shows that the refusal
    // comes before the copy.
    for (const std::string& d : {root.path(), drive, drive + "/RA", userDir, work}) ::chmod(d.c_str(), 0777);
    ::chmod(usersPath.c_str(), 0644);
    ::chmod(sysinfo.c_str(), 0444);
    const testkit::Run run =
        Sys("s y", kArgument, {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_EQ(testkit::NoticeText(run), "Opening C:\\RA\\SYSINFO.BBS: access is denied Press A Key!");
    EXPECT_EQ(testkit::ReadBytes(sysinfo), original);
    EXPECT_FALSE(testkit::Exists(backup));
}

TEST_F(OrlikSystemCalls, KestrumsSystemCallsItemRunsIt) {
    // Two programs take keys here: these go to the companion, while kestrum gets its own further
    // down to walk its menu. The companion's environment entry must be in the list before kestrum
    // starts.
    const testkit::HeadlessCompanion companion("s y <Esc>");
    std::vector<std::string> env = Environment();
    env.push_back(companion.pathEntry());
    const testkit::Run run =
        testkit::RunKestrum(testkit::RunOptions("<Space> <Right> <Right> <Down> <Enter>", work, env));
    EXPECT_TRUE(run.traced("RUN ORLIK.EXE SYS " + kArgument));
    EXPECT_TRUE(run.traced("RAN 0"));
    EXPECT_EQ(companion.lastRun().trace.back(), "END done");
    EXPECT_EQ(testkit::ReadBytes(sysinfo), WithTotal(307));
}

}  // namespace
}  // namespace kestrum
