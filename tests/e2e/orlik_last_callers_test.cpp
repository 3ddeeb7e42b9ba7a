// The companion's LAS screen through the built programs: today's callers
// listed, a record edited in place and a made-up one appended with the
// exact bytes written, the files it refuses, and writes that find the disk
// full part-way, which leave the file as it was and say so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"
#include "tools/demo/system_files.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using demo::LastCallFixture;

// Drives the companion's LAS screen with key scripts and compares LASTCALL.BBS and its backup byte
// for byte with records made by the demo encoder. OrlikLastCallers writes three callers before
// each test, Las makes one run, and Now reads the file back. The same sequence runs through all
// the writing tests: a form of nine fields, a yes or no question, a copy to LASTCALL.BAK, then the
// write. The failure tests bring about bad files, missing rights and full disks, and expect one
// message on both screen and standard error. OrlikLastCallersOnFullDisk adds a tiny file system,
// which needs root. The last test reaches the same screen through the main program's menu.
const std::string kLastCall = "C:\\RA\\LASTCALL.BBS";
// The list's top row. Until the list scrolls, the caller at index n stands on row 6 + n; the
// window holds 14 of them.
constexpr int kFirstRow = 6;
// 1 + 16 * 7 = 113, blue on light grey: the bar on the chosen caller.
constexpr std::uint8_t kHighlight = 1 + 16 * 7;

// Keys that empty a form field (its longest is 35) and type `value`, then
// go on to the next field.
std::string Retype(const std::string& value) {
    // The count does not depend on what the field holds, so the caller need not know the old
    // value; surplus backspaces find the field empty already.
    std::string keys;
    for (int i = 0; i < 35; ++i) keys += "<BS> ";
    // Blanks separate the keys of a script, so a blank in the value has to be spelled <Space>. "Bo
    // B" becomes B, o, <Space>, B.
    for (char c : value) keys += c == ' ' ? std::string("<Space> ") : std::string(1, c) + " ";
    return keys + "<Enter> ";
}

// Each Enter accepts one field as it stands. From the first field, nine of them go through line,
// name, handle, city, baud, calls, log-on, log-off and hidden, and so end the form.
std::string Enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Enter> ";
    return keys;
}

// The encoder makes both the file on disk and the expected result, so a comparison covers every
// byte of every record, padding included.
std::string Bytes(const std::vector<LastCallFixture>& callers) {
    const auto bytes = demo::EncodeLastCalls(callers);
    return std::string(bytes.begin(), bytes.end());
}

class OrlikLastCallers : public ::testing::Test, protected testkit::Site {
protected:
    // These paths can use `drive` because the Site base is constructed before the members.
    std::string lastcall = drive + "/RA/LASTCALL.BBS";
    std::string backup = drive + "/RA/LASTCALL.BAK";
    std::vector<LastCallFixture> callers;
    std::string original;

    // Tests also call this midway to get the three callers back. It does not remove LASTCALL.BAK,
    // so a loop that checks the backup has to delete it itself.
    void SetUp() override {
        callers = {Caller(1, "Ann Able", "Cairns, QLD", 14400, 12, "08:12", "08:55"),
                   Caller(2, "Bo Brown", "Hobart, TAS", 28800, 340, "09:40", "09:58"),
                   Caller(1, "Cy Cole", "Perth, WA", 33600, 7, "13:05", "13:31")};
        original = Bytes(callers);
        testkit::WriteBytes(lastcall, original);
    }
    static LastCallFixture Caller(int line, const std::string& name, const std::string& city, int baud, int calls,
                               const std::string& on, const std::string& off) {
        LastCallFixture c;
        c.line = static_cast<std::uint8_t>(line);
        c.name = name;
        // The first word of the name: "Ann Able" gives "Ann". A name without a blank is taken
        // whole, since find then returns npos.
        c.handle = name.substr(0, name.find(' '));
        c.city = city;
        // The record's baud is an unsigned 16-bit number, so 33600 fits but nothing above 65535
        // would.
        c.baud = static_cast<std::uint16_t>(baud);
        c.calls = static_cast<std::uint32_t>(calls);
        c.logOn = on;
        c.logOff = off;
        return c;
    }
    // `wrapper` is a command the companion is run under, used below to drop root's rights or to
    // limit file sizes; by default there is none.
    testkit::Run Las(const std::string& keys, const std::string& argument = kLastCall,
                     std::vector<std::string> wrapper = {}) const {
        testkit::RunOptions options(keys, work, Environment());
        options.wrapper = std::move(wrapper);
        return testkit::RunOrlik(options, {"LAS", argument});
    }
    std::string Now() const { return testkit::ReadBytes(lastcall); }
};

TEST_F(OrlikLastCallers, ListsTodaysCallersAndUpDownChoose) {
    const testkit::Run run = Las("<Esc>");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.trace.back(), "END done");
    // The width counts screen cells, not bytes: the two frame characters take one cell each but
    // three bytes in UTF-8.
    EXPECT_EQ(run.text(0, 62, 16), "╡ LAST CALLERS ╞");
    EXPECT_EQ(run.text(2, 3, 40), "TODAY'S CALLERS 3 in C:\\RA\\LASTCALL.BBS ");
    EXPECT_EQ(run.text(kFirstRow + 1, 1, 78),
              "   2 Bo Brown               Hobart, TAS      28800     340  09:40 09:58       ");
    EXPECT_EQ(run.attr(kFirstRow, 1), kHighlight);
    EXPECT_EQ(run.attr(kFirstRow + 1, 1), 15);

    const testkit::Run down = Las("<Down> <Down>");
    EXPECT_EQ(down.attr(kFirstRow + 2, 40), kHighlight);
    EXPECT_EQ(down.attr(kFirstRow, 40), 15);
    // The bar stops at both ends of the list and rings; it does not wrap as the bars of the main
    // program's menus do.
    EXPECT_TRUE(Las("<Up>").traced("BELL")) << "nothing above the first";
    EXPECT_TRUE(Las("<Down> <Down> <Down>").traced("BELL")) << "nothing below the last";
    // Looking through the list must not touch the file.
    EXPECT_EQ(Now(), original);
}

TEST_F(OrlikLastCallers, EnterEditsTheChosenRecordInPlace) {
    struct Case {
        std::string name;
        std::string formKeys;  // from the form's first field to its end
        std::function<void(LastCallFixture&)> change;
    };
    // Each script has to account for all nine fields. For the name: one Enter passes the line,
    // Retype fills the name, and seven Enters accept the rest. For hidden: eight Downs reach the
    // ninth field. For the numbers: three Downs skip name, handle and city.
    const Case cases[] = {
        {"the name", "<Enter> " + Retype("Zed Zulu") + Enters(7), [](LastCallFixture& c) { c.name = "Zed Zulu"; }},
        {"hidden", "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <BS> y <Enter>",
         [](LastCallFixture& c) { c.hidden = true; }},
        {"the numbers and times",
         Retype("3") + "<Down> <Down> <Down> " + Retype("2400") + Retype("1000") + Retype("10:00") + Retype("10:30") +
             "<Enter>",
         [](LastCallFixture& c) {
             c.line = 3;
             c.baud = 2400;
             c.calls = 1000;
             c.logOn = "10:00";
             c.logOff = "10:30";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Down and Enter open the second caller, y answers the question after the form, and Escape
        // leaves the list.
        const testkit::Run run = Las("<Down> <Enter> " + c.formKeys + " y <Esc>");
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        std::vector<LastCallFixture> expected = callers;
        c.change(expected[1]);
        // The whole file is compared, which also shows that the callers before and after the
        // edited one did not change.
        EXPECT_EQ(Now(), Bytes(expected));
        EXPECT_EQ(testkit::ReadBytes(backup), original);
        EXPECT_TRUE(run.traced("COPY C:\\RA\\LASTCALL.BBS C:\\RA\\LASTCALL.BAK ok"));
        // Without this the next round could find the backup of this one and pass without having
        // made its own.
        fs::remove(backup);
        SetUp();
    }
    // No Escape here: the run ends on the list, so the changed row, the bar still on it and the
    // note can be read.
    const testkit::Run shown = Las("<Down> <Enter> <Enter> " + Retype("Zed Zulu") + Enters(7) + " y");
    EXPECT_EQ(shown.text(kFirstRow + 1, 6, 8), "Zed Zulu") << "the list is read again";
    EXPECT_EQ(shown.attr(kFirstRow + 1, 6), kHighlight);
    const std::string note = "Written. The file as it was is C:\\RA\\LASTCALL.BAK.";
    EXPECT_EQ(shown.row(24).substr(1, note.size()), note);
}

// The question asks as every question of KESTRUM's does; a note of what the
// last form came to is gone once the next form opens.
TEST_F(OrlikLastCallers, AsksYesOrNoTheOneWayAndANoteGoesWithItsForm) {
    // The keys end at the question, leaving it on the screen.
    const testkit::Run asked = Las("a " + Enters(9));
    EXPECT_NE(asked.text(23, 0, 80).find("Add this caller to C:\\RA\\LASTCALL.BBS? (y/N)"), std::string::npos)
        << asked.dump;
    const testkit::Run declined = Las("a " + Enters(9) + " n");
    EXPECT_EQ(declined.text(24, 1, 19), "Nothing was written");
    // The second a opens a new form, and the 19 cells that held "Nothing was written" must be
    // blank again.
    const testkit::Run next = Las("a " + Enters(9) + " n a");
    EXPECT_EQ(next.text(24, 1, 19), std::string(19, ' ')) << next.dump;
    EXPECT_EQ(Now(), original);
}

TEST_F(OrlikLastCallers, AAppendsAMadeUpCallerTheSysopMayChange) {
    const LastCallFixture typed = Caller(2, "Dee Dunn", "Leeds, UK", 9600, 42, "20:00", "20:25");
    // All nine fields are typed over, so nothing the program made up can remain and the appended
    // record is known exactly.
    const std::string form = Retype("2") + Retype(typed.name) + Retype(typed.handle) + Retype(typed.city) +
                             Retype("9600") + Retype("42") + Retype("20:00") + Retype("20:25") + Retype("N");
    const testkit::Run run = Las("a " + form + " y");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    // The old bytes come first and unchanged: adding a caller only extends the file.
    EXPECT_EQ(Now(), original + Bytes({typed}));
    EXPECT_EQ(testkit::ReadBytes(backup), original);
    EXPECT_EQ(run.text(2, 3, 17), "TODAY'S CALLERS 4");
    EXPECT_EQ(run.attr(kFirstRow + 3, 6), kHighlight) << "the new caller is chosen";

    // As made up: after the last caller, on the same line, with a name.
    SetUp();
    // Nine Enters accept every made-up value. These vary, so the checks below look at limits and
    // not at exact bytes.
    const testkit::Run madeUp = Las("a " + Enters(9) + " y");
    const std::string record = Now().substr(original.size());
    // An ASSERT, because the lines below index into the record and would run past the end of a
    // shorter one.
    ASSERT_EQ(record.size(), 118u);
    EXPECT_EQ(record[0], '\x01');
    EXPECT_GT(record[1], 0) << "a name";
    // Offset 106 holds the log-on time as five characters. Zero-padded HH:MM sorts as text in time
    // order, so this says the new caller came after Cy Cole left at 13:31.
    EXPECT_GT(record.substr(106, 5), "13:31");
    // The record's last byte is zero: the made-up caller is not hidden.
    EXPECT_EQ(record[117], '\0');
}

TEST_F(OrlikLastCallers, NothingIsWrittenUnlessTheFormEndsAndIsConfirmed) {
    // In order: leaving the edit form, answering n, leaving the add form, Escape at the question,
    // and leaving after a refused value. The backup must not appear either, so it may be made only
    // after a yes.
    const std::string cases[] = {"<Enter> <Esc>", "<Enter> " + Enters(9) + "n", "a <Esc>", "a " + Enters(9) + "<Esc>",
                                 "<Enter> " + Retype("300") + "<Esc>"};
    for (const std::string& keys : cases) {
        SCOPED_TRACE(keys);
        const testkit::Run run = Las(keys + " <Esc>");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(Now(), original);
        EXPECT_FALSE(testkit::Exists(backup));
    }
    // The line is stored in one byte, so 300 is refused; the form stays open with the reason on
    // row 24.
    const testkit::Run refused = Las("<Enter> " + Retype("300"));
    EXPECT_TRUE(refused.traced("BELL"));
    const std::string note = "The line is a number from 0 to 255.";
    EXPECT_EQ(refused.row(24).substr(1, note.size()), note);
    // Six Downs lead from the line to the log-on time, the seventh field.
    const testkit::Run badTime = Las("<Enter> <Down> <Down> <Down> <Down> <Down> <Down> " + Retype("25:00"));
    const std::string timeNote = "A time is HH:MM, from 00:00 to 23:59.";
    EXPECT_EQ(badTime.row(24).substr(1, timeNote.size()), timeNote);
}

TEST_F(OrlikLastCallers, AMissingOrEmptyFileIsAnEmptyListThatACanStart) {
    fs::remove(lastcall);
    // A missing file is no error: the status is 0 and the list says there are no callers.
    const testkit::Run empty = Las("");
    EXPECT_EQ(empty.exitStatus, 0);
    EXPECT_EQ(empty.text(kFirstRow + 2, 3, 17), "No callers today.");
    const testkit::Run started = Las("a " + Enters(9) + " y");
    EXPECT_EQ(started.exitStatus, 0) << started.stderrText;
    EXPECT_EQ(Now().size(), 118u);
    // With no earlier caller to follow, the made-up log-on time starts at 08:00.
    EXPECT_EQ(Now().substr(106, 5), "08:00") << "the day's first caller";
    EXPECT_FALSE(testkit::Exists(backup)) << "there was nothing to copy";
    const std::string note = "Written. C:\\RA\\LASTCALL.BBS is a new file.";
    EXPECT_EQ(started.row(24).substr(1, note.size()), note);

    // An empty file is a list without callers as well, and the add leaves exactly one record in
    // it.
    testkit::WriteBytes(lastcall, "");
    const testkit::Run appended = Las("a " + Enters(9) + " y");
    EXPECT_EQ(Now().size(), 118u);
    EXPECT_EQ(testkit::ReadBytes(backup), "");
}

TEST_F(OrlikLastCallers, ALongListScrolls) {
    std::vector<LastCallFixture> many;
    for (int i = 0; i < 20; ++i) many.push_back(Caller(1, "Caller " + std::to_string(i + 1), "X", 2400, i, "01:00", "01:05"));
    testkit::WriteBytes(lastcall, Bytes(many));
    std::string keys;
    // Fifteen Downs choose caller 16. The window shows 14 rows, so it has scrolled by two: caller
    // 3 is on top and caller 16 on the bottom row.
    for (int i = 0; i < 15; ++i) keys += "<Down> ";
    const testkit::Run run = Las(keys);
    EXPECT_EQ(run.text(kFirstRow + 13, 6, 9), "Caller 16");
    EXPECT_EQ(run.attr(kFirstRow + 13, 6), kHighlight);
    EXPECT_EQ(run.text(kFirstRow, 6, 9), "Caller 3 ");
    EXPECT_EQ(run.text(kFirstRow + 14, 3, 20), "Callers 3-16 of 20  ");
}

TEST_F(OrlikLastCallers, FilesItCannotUseAreNamedAndLeftAsTheyWere) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string argument;
        std::string said;
    };
    // The first size is 3 * 118 + 2 = 356 bytes, two more than three whole records.
    const Case cases[] = {
        {"not whole records", [&] { testkit::WriteBytes(lastcall, original + "xx"); }, kLastCall,
         "C:\\RA\\LASTCALL.BBS holds 356 bytes: not a whole number of 118-byte caller records"},
        {"a folder", [&] { fs::remove(lastcall); fs::create_directories(lastcall); }, kLastCall,
         "Opening C:\\RA\\LASTCALL.BBS: it is a folder, not a file"},
        {"an unmapped drive", [] {}, "H:\\LASTCALL.BBS",
         "Opening H:\\LASTCALL.BBS: drive H has no folder on this host (set KESTRUM_DRIVE_H)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // In the second case the path is a folder, which cannot be read as bytes, so only a
        // regular file is compared.
        const std::string before = fs::is_regular_file(lastcall) ? Now() : "";
        // The keys for a complete add are sent all the same, to show that they cannot get a record
        // written once the file has been refused.
        const testkit::Run run = Las("a " + Enters(9) + " y", c.argument);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(testkit::NoticeText(run), c.said + " Press A Key!") << run.dump;
        EXPECT_EQ(run.stderrText, "orlik: " + c.said + "\n");
        if (fs::is_regular_file(lastcall)) {
            EXPECT_EQ(Now(), before);
        }
        EXPECT_FALSE(testkit::Exists(backup));
        // remove_all also takes away the folder of the second case; SetUp could not write its file
        // while a folder has that name.
        fs::remove_all(lastcall);
        SetUp();
    }
}

TEST_F(OrlikLastCallers, AReadOnlyFileIsListedButNotWritten) {
    // The test has to start as root to switch to another user, and the program must not stay root,
    // for whom the file's mode would not prevent writing.
    if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    // Every folder is opened to all users so that the file's own 0444 is the only obstacle. The
    // backup could therefore have been created, and its absence shows that the refusal comes
    // before the copy.
    for (const std::string& d : {root.path(), drive, drive + "/RA", work}) ::chmod(d.c_str(), 0777);
    ::chmod(lastcall.c_str(), 0444);
    const std::vector<std::string> unprivileged{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                                "--clear-groups"};
    const testkit::Run listed = Las("", kLastCall, unprivileged);
    EXPECT_EQ(listed.text(2, 3, 17), "TODAY'S CALLERS 3");
    const testkit::Run run = Las("a " + Enters(9) + " y", kLastCall, unprivileged);
    EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_EQ(testkit::NoticeText(run), "Opening C:\\RA\\LASTCALL.BBS: access is denied Press A Key!");
    EXPECT_EQ(Now(), original);
    EXPECT_FALSE(testkit::Exists(backup));
}

// Room for LASTCALL.BAK but for only 84 bytes of the new record: the part
// that was written goes again.
TEST_F(OrlikLastCallers, AnAppendThatFindsTheDiskFullLeavesTheFileAsItWas) {
    std::vector<LastCallFixture> many;
    for (int i = 0; i < 100; ++i) many.push_back(Caller(1, "Caller " + std::to_string(i + 1), "X", 2400, i, "01:00", "01:05"));
    original = Bytes(many);
    testkit::WriteBytes(lastcall, original);
    // 100 callers are 11800 bytes, so the limit is 11884. The backup fits below it, while the new
    // record would need 11918 and is cut off after 84 of its 118 bytes.
    const long limit = static_cast<long>(original.size()) + 84;
    const testkit::Run run = Las("a " + Enters(9) + " y", kLastCall, testkit::FileSizeLimitWrapper(limit));
    EXPECT_EQ(run.exitStatus, 1);
    const std::string said = "Writing C:\\RA\\LASTCALL.BBS: the disk is full. The caller was not added: "
                             "C:\\RA\\LASTCALL.BBS is cut back to its 100 callers (11800 bytes), as it was.";
    EXPECT_EQ(testkit::NoticeText(run), said + " Press A Key!") << run.dump;
    EXPECT_EQ(run.stderrText, "orlik: " + said + "\n");
    // The 84 bytes that did get written must be gone again, not left as a broken record at the
    // end.
    EXPECT_EQ(Now(), original);
    EXPECT_EQ(testkit::ReadBytes(backup), original);
}

// A small tmpfs of its own on drive C as C:\FULL, filled up to a number of
// free pages; mounting needs root.
class OrlikLastCallersOnFullDisk : public OrlikLastCallers {
protected:
    std::string full = drive + "/FULL";
    std::string fullCall = full + "/LASTCALL.BBS";
    std::string fullBackup = full + "/LASTCALL.BAK";
    // TearDown runs even when SetUp skips the test, so it needs to know whether there is anything
    // to unmount.
    bool mounted = false;

    void SetUp() override {
        // The base's files come first; they stay on the ordinary disk, and only C:\FULL lies on
        // the small one.
        OrlikLastCallers::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
        fs::create_directories(full);
        // In a mount namespace of this process (and the programs it runs),
        // so the mount goes with the process however it ends.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=256k") != 0) {
            // Root alone may not be enough, for instance in a container, so a refused mount skips
            // the test instead of failing it.
            GTEST_SKIP() << "no tmpfs can be mounted here: errno " << errno;
        }
        mounted = true;
    }
    void TearDown() override {
        // MNT_DETACH takes the mount out of the tree at once, even if something still has a file
        // open there.
        if (mounted) ::umount2(full.c_str(), MNT_DETACH);
    }
    // Fills the tmpfs, then frees `pages` pages of 4096 bytes again.
    void FillLeaving(long pages) const {
        const std::string filler = full + "/FILLER";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        // Stops at the first short or failed write, which is when the file system is full.
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
        }
        struct stat st {};
        ASSERT_EQ(::fstat(fd, &st), 0);
        // The size is first rounded down to whole pages, then cut by `pages` more. A filler of 60
        // pages with `pages` 2 shrinks from 245760 to 237568 bytes and gives back exactly two
        // pages.
        ASSERT_EQ(::ftruncate(fd, st.st_size / 4096 * 4096 - pages * 4096), 0);
        ::close(fd);
    }
};

// Caller 35 lies across the file's first page and a hole after it: with
// the disk full, only the part on the first page can be written, and that
// part is put back.
TEST_F(OrlikLastCallersOnFullDisk, ARewriteThatFailsHalfWayPutsTheOldBytesBack) {
    std::vector<LastCallFixture> many;
    for (int i = 0; i < 34; ++i) many.push_back(Caller(1, "Caller " + std::to_string(i + 1), "X", 2400, i, "01:00", "01:05"));
    // 34 callers take 4012 bytes; 84 zero bytes fill up the first page.
    original = Bytes(many) + std::string(84, '\0');
    // The hole has to begin exactly at the page's end, or the write would not break off where this
    // test needs it to.
    ASSERT_EQ(original.size(), 4096u);
    testkit::WriteBytes(fullCall, original);
    // Growing the file this way allocates no page: bytes 4096 to 4719 are a hole that reads as
    // zeros. Caller 35 covers bytes 4012 to 4129, so 84 of them are on the real page and 34 in the
    // hole.
    ASSERT_EQ(::truncate(fullCall.c_str(), 40 * 118), 0);
    original.resize(40 * 118, '\0');
    // The backup's 4720 bytes need two pages and use up both, so no page is left for the hole when
    // the record is rewritten.
    FillLeaving(2);  // LASTCALL.BAK's 4720 bytes, and nothing more
    std::string keys;
    // 34 Downs choose caller 35, a record of zeros. It has no times of its own, so the script
    // types both as well as the name.
    for (int i = 0; i < 34; ++i) keys += "<Down> ";
    keys += "<Enter> <Enter> " + Retype("Zed Zulu") + Enters(4) + Retype("10:00") + Retype("10:30") + "<Enter> y";
    const testkit::Run run = Las(keys, "C:\\FULL\\LASTCALL.BBS");
    EXPECT_EQ(run.exitStatus, 1);
    const std::string said = "Writing C:\\FULL\\LASTCALL.BBS: the disk is full. Caller 35's old bytes were put back: "
                             "C:\\FULL\\LASTCALL.BBS is as it was.";
    EXPECT_EQ(testkit::NoticeText(run), said + " Press A Key!") << run.dump;
    EXPECT_EQ(run.stderrText, "orlik: " + said + "\n");
    // Comparing all 4720 bytes shows that the part already overwritten on the first page was
    // restored.
    EXPECT_EQ(testkit::ReadBytes(fullCall), original);
    EXPECT_EQ(testkit::ReadBytes(fullBackup), original);
}

TEST_F(OrlikLastCallersOnFullDisk, AFirstCallerThatCannotBeWrittenLeavesNoFile) {
    // No page is free, so not even the first bytes of a new file can be stored.
    FillLeaving(0);
    const testkit::Run run = Las("a " + Enters(9) + " y", "C:\\FULL\\LASTCALL.BBS");
    EXPECT_EQ(run.exitStatus, 1);
    const std::string said = "Writing C:\\FULL\\LASTCALL.BBS: the disk is full. The caller was not added: there is "
                             "no C:\\FULL\\LASTCALL.BBS, as before.";
    EXPECT_EQ(testkit::NoticeText(run), said + " Press A Key!") << run.dump;
    // An empty file left behind would also be a change, since there was none before.
    EXPECT_FALSE(testkit::Exists(fullCall));
}

TEST_F(OrlikLastCallers, KestrumsLastCallItemRunsIt) {
    // Holds the keys the companion will get when the main program starts it; its own trace is read
    // back through lastRun.
    const testkit::HeadlessCompanion companion("a " + Enters(9) + " y <Esc>");
    std::vector<std::string> env = Environment();
    // The main program finds the companion through this path entry.
    env.push_back(companion.pathEntry());
    // The main program needs its configuration and a user file, which this fixture's SetUp does
    // not write because LAS alone does without them.
    WriteConfig();
    WriteUsers(UserBytes({demo::UserFixture{}}));
    // Two Rights open the system menu and Up wraps to its last item, which starts the companion
    // with the LASTCALL.BBS path.
    const testkit::Run run = testkit::RunKestrum(testkit::RunOptions("<Space> <Right> <Right> <Up> <Enter>", work, env));
    EXPECT_TRUE(run.traced("RUN ORLIK.EXE LAS " + kLastCall));
    EXPECT_TRUE(run.traced("RAN 0"));
    EXPECT_EQ(companion.lastRun().trace.back(), "END done");
    // Three callers and the added one: 4 * 118 = 472 bytes, with the first 354 as they were.
    EXPECT_EQ(Now().size(), 4 * 118u);
    EXPECT_EQ(Now().substr(0, original.size()), original);
}

}  // namespace
}  // namespace kestrum
