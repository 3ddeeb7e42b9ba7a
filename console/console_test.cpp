/*
 * Exercises the console through a headless context whose script string supplies the keys, then
 * checks the screen bytes, the cursor, the attribute and IOERR. Drawing and area tests read cells
 * straight from screen memory, while key and line-input tests run until the script gives Enter or
 * is exhausted, which throws ProgramEnd. File tests share a fixture that works in a temporary
 * folder, so a bare name given to the console and a path under that folder mean the same file.
 * IOERR is replaced by each file verb, so a test reads it before making the next call.
 */
#include "console/console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace kestrum::console {
namespace {

using testkit::HeadlessContext;

// A cell is two bytes, character first and attribute second, in row order. Cell (23,79) is number
// 23 * 80 + 79 = 1919, so its character is at byte 3838 and its attribute at 3839.
std::uint8_t CharAt(const Console& con, int r, int c) { return con.screen()[(r * 80 + c) * 2]; }
std::uint8_t AttrAt(const Console& con, int r, int c) { return con.screen()[(r * 80 + c) * 2 + 1]; }

TEST(ConsoleDrawing, PutstrWrapsAtTheLineEndAndScrollsOnTheLastRow) {
    HeadlessContext ctx;
    Console& con = ctx.k.con;
    con.MOVETO(0, 0);
    con.PUTSTR(std::string(80, 'a') + "b");
    EXPECT_EQ(CharAt(con, 1, 0), 'b');
    EXPECT_EQ(con.row(), 1);
    EXPECT_EQ(con.col(), 1);

    // Foreground 14 on background 1 gives 1 * 16 + 14 = 30. Writing "q" puts that value in cell
    // (24,0), from which the scroll below must take the colour of the blank row.
    con.SETCOLOR(14, 1);
    con.MOVETO(24, 0);
    con.PUTSTR("q");  // cell (24,0) now has attribute 30
    con.MOVETO(24, 79);
    // Filling the last cell moves the cursor past the row end, so the scroll happens at once and
    // not at the next character. That is why "z" is already on row 23 and the cursor waits at
    // (24,0).
    con.PUTSTR("z");
    EXPECT_EQ(CharAt(con, 23, 79), 'z');
    EXPECT_EQ(CharAt(con, 23, 0), 'q');
    EXPECT_EQ(CharAt(con, 24, 5), ' ');
    EXPECT_EQ(AttrAt(con, 24, 5), 30) << "the new row takes the attribute cell (24,0) had";
    EXPECT_EQ(con.row(), 24);
    EXPECT_EQ(con.col(), 0);
}

TEST(ConsoleDrawing, ControlBytesAreGlyphsAndNewlineScrollsOnlyOnRow24) {
    HeadlessContext ctx;
    Console& con = ctx.k.con;
    con.MOVETO(2, 0);
    // Bell, line feed and carriage return each fill a cell and advance the cursor by one, hence
    // column 3. Only NEWLINE moves to another row on request.
    con.PUTSTR("\x07\x0A\x0D");
    EXPECT_EQ(CharAt(con, 2, 0), 7);
    EXPECT_EQ(CharAt(con, 2, 1), 10);
    EXPECT_EQ(con.col(), 3);
    con.MOVETO(0, 0);
    con.PUTSTR("top");
    con.MOVETO(23, 4);
    con.NEWLINE();
    EXPECT_EQ(con.row(), 24);
    EXPECT_EQ(CharAt(con, 0, 0), 't');
    con.NEWLINE();
    EXPECT_EQ(con.row(), 24);
    EXPECT_EQ(CharAt(con, 0, 0), ' ') << "row 24 scrolled the screen";
}

TEST(ConsoleDrawing, SetcolorAndClearscr) {
    HeadlessContext ctx;
    Console& con = ctx.k.con;
    // The attribute is background * 16 + foreground in one byte: 8 * 16 + 15 = 143. Out-of-range
    // colours lose their high bits, so 17 counts as 1 and 16 as 0, which gives 1.
    const struct {
        int fg, bg, attr;
    } cases[] = {{15, 8, 143}, {1, 7, 113}, {1, 15, 241}, {15, 1, 31}, {17, 16, 1}};
    for (const auto& c : cases) {
        con.SETCOLOR(c.fg, c.bg);
        EXPECT_EQ(con.attribute(), c.attr) << c.fg << "," << c.bg;
    }
    con.SETCOLOR(15, 1);
    con.PUTSTR("xyz");
    // Clearing fills the cells with attribute 7 whatever colour is set, yet leaves the current
    // attribute at 31 for the next output.
    con.CLEARSCR();
    EXPECT_EQ(CharAt(con, 0, 0), ' ');
    EXPECT_EQ(AttrAt(con, 0, 0), 7);
    EXPECT_EQ(con.attribute(), 31);
    EXPECT_EQ(con.row(), 0);
}

TEST(ConsoleKeys, PollkeyGivesCodesAndTheExtendedFlag) {
    // The last two entries both return the byte 27 and differ only in the extended flag, so a
    // caller has to look at both to tell Escape from an extended key.
    HeadlessContext ctx("a <Up> <27> <x27>");
    Console& con = ctx.k.con;
    EXPECT_EQ(con.POLLKEY(), "a");
    EXPECT_EQ(con.extended, 0);
    EXPECT_EQ(con.POLLKEY(), "H");  // scan code 72
    EXPECT_EQ(con.extended, 1);
    EXPECT_EQ(con.POLLKEY(), "\x1B");
    EXPECT_EQ(con.extended, 0);
    EXPECT_EQ(con.POLLKEY(), "\x1B");
    EXPECT_EQ(con.extended, 1);
    EXPECT_THROW(con.POLLKEY(), host::ProgramEnd) << "an exhausted script ends the run";
}

// Insert is the console's: each Insert read turns it over, and the view the
// back end gets carries it for the cursor shape. 'R' has Insert's code
// without the extended flag.
TEST(ConsoleKeys, EveryInsertReadTurnsTheInsertStateOver) {
    // Four reads, three of them Insert: on, unchanged by the plain R, off, on again.
    HeadlessContext ctx("<Ins> R <Ins> <Ins>");
    Console& con = ctx.k.con;
    EXPECT_FALSE(con.view().insertOn);
    for (const bool expected : {true, true, false, true}) {
        con.POLLKEY();
        EXPECT_EQ(con.view().insertOn, expected);
    }
}

TEST(ConsoleLineInput, AsklineEchoesInTheCellsAttributesAndEditsWithBackspace) {
    HeadlessContext ctx("abc <BS> d <Enter>");
    Console& con = ctx.k.con;
    con.SETCOLOR(14, 1);
    con.MOVETO(5, 0);
    con.PUTSTR("......");
    // The current colour is changed to 7 after the dots are drawn with 30, so an echo that used
    // the current attribute would fail the checks below.
    con.SETCOLOR(7, 0);
    con.MOVETO(5, 0);
    EXPECT_EQ(con.ASKLINE(), "abd");
    // The prompt takes column 0 and the text starts at column 1. Backspace steps back over "c",
    // "d" lands in column 3, and the dots in columns 4 and 5 were never reached.
    EXPECT_EQ(ctx.rowText(5).substr(0, 6), "?abd..");
    EXPECT_EQ(AttrAt(con, 5, 0), 30) << "the prompt keeps the cell's attribute";
    EXPECT_EQ(AttrAt(con, 5, 3), 30);
    EXPECT_EQ(con.row(), 6);
    EXPECT_EQ(con.col(), 0);
}

TEST(ConsoleLineInput, TheCursorShowsWhileTheSysopTypesAndIsHiddenAgainAfter) {
    // Without Enter the script runs out inside ASKLINE, and the exception leaves the console as it
    // stood in the middle of typing, so the cursor can be examined there.
    HeadlessContext typing("ab");
    typing.k.con.setCursorVisible(false);
    EXPECT_THROW(typing.k.con.ASKLINE(), host::ProgramEnd);  // waiting for more
    EXPECT_TRUE(typing.k.con.view().cursorVisible);
    EXPECT_EQ(typing.k.con.col(), 3) << "after the prompt and two characters";

    HeadlessContext done("ab <Enter>");
    done.k.con.setCursorVisible(false);
    EXPECT_EQ(done.k.con.ASKLINE(), "ab");
    EXPECT_FALSE(done.k.con.view().cursorVisible);
}

// Ctrl-C, Ctrl-D, Ctrl-\, Escape and the other control keys type nothing
// (the screen would show them as glyphs: a heart, a diamond, a corner).
TEST(ConsoleLineInput, ControlKeysTypeNothing) {
    HeadlessContext ctx("a <3> <4> <28> <27> <1> <26> <31> b <Enter>");
    EXPECT_EQ(ctx.k.con.ASKLINE(), "ab");
    EXPECT_EQ(ctx.rowText(0).substr(0, 4), "?ab ");
}

TEST(ConsoleLineInput, AsklineTakesAtMost79Characters) {
    // The last six of the 85 characters are dropped, and Enter still ends the line.
    HeadlessContext ctx(std::string(85, 'x') + " <Enter>");
    EXPECT_EQ(ctx.k.con.ASKLINE(), std::string(79, 'x'));
}

TEST(ConsoleLineInput, AskintAsksAgainUntilTheEntryIsValid) {
    // Five entries are refused: an empty one, a letter, a value above 32767, six characters
    // without a minus sign, and a leading space. Each try takes a new row, so the accepted -12
    // stands on row 5.
    HeadlessContext ctx("<Enter> 5a <Enter> 40000 <Enter> 123456 <Enter> <Space> 5 <Enter> -12 <Enter>");
    Console& con = ctx.k.con;
    con.MOVETO(0, 0);
    EXPECT_EQ(con.ASKINT(), -12);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(ctx.rowText(r)[0], '?') << r;
    EXPECT_EQ(ctx.rowText(5).substr(0, 4), "?-12");
}

TEST(ConsoleLineInput, AskintTakesAMinusSignAloneAsZero) {
    HeadlessContext ctx("- <Enter>");
    EXPECT_EQ(ctx.k.con.ASKINT(), 0);
}

TEST(ConsoleDate, TodayIsMmDdYyyy) {
    HeadlessContext ctx("", {}, host::Date{3, 7, 2026});
    EXPECT_EQ(ctx.k.con.TODAY(), "03-07-2026");
}

class ConsoleFiles : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the folder must exist before it
    // becomes the working directory, and the context goes before either of them.
    testkit::TempDir dir;
    testkit::ScopedCwd cwd{dir.path()};
    HeadlessContext ctx;
    Console& con = ctx.k.con;
};

TEST_F(ConsoleFiles, TxreadlnSplitsOnCarriageReturnAndSkipsLineFeeds) {
    testkit::WriteBytes(dir / "A.TXT", "abc\r\ndef");
    con.TXOPEN(1, TextMode::Input, "A.TXT");
    ASSERT_EQ(con.IOERR, 0);
    EXPECT_EQ(con.TXREADLN(1), "abc");
    EXPECT_EQ(con.IOERR, 0);
    // The line feed left behind by the first read is skipped at the start of this one. Text that
    // ends with the file is still returned, together with code 99.
    EXPECT_EQ(con.TXREADLN(1), "def");
    EXPECT_EQ(con.IOERR, 99);
    con.TXCLOSE(1);
    EXPECT_EQ(con.IOERR, 0);
}

TEST_F(ConsoleFiles, TxreadlnStopsAfter80BytesCountingTheSkippedLineFeed) {
    testkit::WriteBytes(dir / "B.TXT", "x\r\n" + std::string(79, 'y') + "\rtail\x00more");
    con.TXOPEN(2, TextMode::Input, "B.TXT");
    EXPECT_EQ(con.TXREADLN(2), "x");
    // This read begins with the line feed after "x". That byte plus 79 y's makes 80, so reading
    // stops just before the carriage return, and the next call finds it first and returns an empty
    // line.
    EXPECT_EQ(con.TXREADLN(2), std::string(79, 'y'));
    EXPECT_EQ(con.IOERR, 96);
    EXPECT_EQ(con.TXREADLN(2), "");
    EXPECT_EQ(con.IOERR, 0);
    EXPECT_EQ(con.TXREADLN(2), "tail") << "a byte 0 ends a line";
    con.TXCLOSE(2);
}

TEST_F(ConsoleFiles, SlotRulesAndTheirCodes) {
    con.TXOPEN(1, TextMode::Append, "MISSING.TXT");
    EXPECT_EQ(con.IOERR, 2);
    con.TXCLOSE(1);
    EXPECT_EQ(con.IOERR, 95) << "the failed open left the slot closed";
    con.TXOPEN(1, TextMode::Output, "OUT.TXT");
    ASSERT_EQ(con.IOERR, 0);
    // The refused open leaves the first file in the slot, as the later write to OUT.TXT shows.
    con.TXOPEN(1, TextMode::Output, "OTHER.TXT");
    EXPECT_EQ(con.IOERR, 254);
    con.TXREADLN(1);
    EXPECT_EQ(con.IOERR, 98);
    con.TXWRITE(2, "x");
    EXPECT_EQ(con.IOERR, 97);
    con.TXWRITE(1, "line\r\n");
    con.TXCLOSE(1);
    con.TXOPEN(1, TextMode::Append, "out.txt");  // matched case-insensitively
    ASSERT_EQ(con.IOERR, 0);
    con.TXWRITE(1, "more");
    con.TXCLOSE(1);
    EXPECT_EQ(testkit::ReadBytes(dir / "OUT.TXT"), "line\r\nmore");
    con.DELFILE("OUT.TXT");
    EXPECT_EQ(con.IOERR, 0);
    con.DELFILE("OUT.TXT");
    EXPECT_EQ(con.IOERR, 2);
}

TEST_F(ConsoleFiles, TxwriteReportsAFullDiskAtOnce) {
    // The write that does not fit is the one that says so, not a later close.
    if (!testkit::Exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    con.TXOPEN(1, TextMode::Output, "/dev/full");
    ASSERT_EQ(con.IOERR, 0);
    // Stdio would normally keep these 20 bytes in its buffer and report success, so code 255 here
    // requires the data to be pushed to the device before TXWRITE returns.
    con.TXWRITE(1, "a line of a report\r\n");
    EXPECT_EQ(con.IOERR, 255);
    con.TXCLOSE(1);
}

TEST_F(ConsoleFiles, SaveAndLoadScreenRoundTripTheFourThousandBytes) {
    con.SETCOLOR(12, 1);
    con.MOVETO(10, 10);
    con.PUTSTR("saved");
    con.SAVESCREEN("KESTRUM.$$$");
    ASSERT_EQ(con.IOERR, 0);
    EXPECT_EQ(testkit::ReadBytes(dir / "KESTRUM.$$$").size(), 4000u);
    con.CLEARSCR();
    con.LOADSCREEN("KESTRUM.$$$");
    EXPECT_EQ(con.IOERR, 0);
    EXPECT_EQ(CharAt(con, 10, 10), 's');
    // Background 1 and foreground 12 give 16 + 12 = 28, so attributes are saved along with the
    // characters.
    EXPECT_EQ(AttrAt(con, 10, 10), 28);
    con.CLEARSCR();
    con.LOADSCREEN("NONE.$$$");
    EXPECT_EQ(con.IOERR, 2);
    EXPECT_EQ(CharAt(con, 10, 10), ' ') << "a failed load leaves the screen";
    // Were the bytes read straight into the screen, 3000 of them would already show as "x" when
    // the shortage was noticed.
    testkit::WriteBytes(dir / "SHORT.$$$", std::string(3000, 'x'));
    con.LOADSCREEN("SHORT.$$$");
    EXPECT_EQ(con.IOERR, 99);
    EXPECT_EQ(CharAt(con, 0, 0), ' ') << "a saved screen cut short is not loaded";
}

// Files the console creates, where something was planted at the name: a
// symlink to the user's file, or a dangling one that would create its target.
class ConsolePlanted : public ConsoleFiles {
protected:
    void SetUp() override { testkit::WriteBytes(dir / "victim.txt", "precious"); }
    // Makes two links for each name: one to the existing file, where following it would overwrite
    // the contents, and one to a missing file, where following it would create that file.
    void PlantSymlinks(const std::string& name) {
        std::filesystem::create_symlink(dir / "victim.txt", dir / name);
        std::filesystem::create_symlink(dir / "absent.txt", dir / ("dangling-" + name));
    }
    void ExpectVictimsUntouched(const std::string& what) const {
        EXPECT_EQ(testkit::ReadBytes(dir / "victim.txt"), "precious") << what;
        EXPECT_FALSE(testkit::Exists(dir / "absent.txt")) << what;
    }
};

TEST_F(ConsolePlanted, OutputAndAppendRefuseASymlinkAtTheNameWith5) {
    PlantSymlinks("PASS.DUP");
    for (const TextMode mode : {TextMode::Output, TextMode::Append}) {
        for (const std::string name : {"PASS.DUP", "dangling-PASS.DUP"}) {
            const std::string what = name + (mode == TextMode::Output ? " output" : " append");
            // Slot 1 serves all four cases without a TXCLOSE between them, since a refused open
            // leaves it free.
            con.TXOPEN(1, mode, name);
            EXPECT_EQ(con.IOERR, 5) << what;
            con.TXWRITE(1, "report line\r\n");
            EXPECT_EQ(con.IOERR, 97) << what << ": the slot stayed closed";
            ExpectVictimsUntouched(what);
        }
    }
}

TEST_F(ConsolePlanted, SavedScreenReplacesWhateverFileIsAtTheNameWithAnOwnerOnlyOne) {
    namespace fs = std::filesystem;
    PlantSymlinks("LINK.$$$");
    // A hard link is a regular file sharing the victim's data, so a check for symlinks alone would
    // not protect it; the name has to be given a new file.
    fs::create_hard_link(dir / "victim.txt", dir / "HARD.$$$");
    // At 5000 bytes this is longer than a screen, so writing over it in place would leave 1000 old
    // bytes at the end.
    testkit::WriteBytes(dir / "OLD.$$$", std::string(5000, 'o'));
    con.PUTSTR("saved");
    const std::string screen(reinterpret_cast<const char*>(con.screen()), kScreenBytes);
    // With no mask the permissions found below come from the console alone. The loop uses EXPECT,
    // not ASSERT, so a mismatch still reaches the line that restores the mask.
    const mode_t previous = ::umask(0);
    for (const std::string name : {"LINK.$$$", "dangling-LINK.$$$", "HARD.$$$", "OLD.$$$", "NEW.$$$"}) {
        con.SAVESCREEN(name);
        EXPECT_EQ(con.IOERR, 0) << name;
        // symlink_status looks at the name itself; plain status would follow a surviving link and
        // report on its target.
        const fs::file_status saved = fs::symlink_status(dir / name);
        EXPECT_TRUE(fs::is_regular_file(saved)) << name;
        EXPECT_EQ(saved.permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
        EXPECT_EQ(testkit::ReadBytes(dir / name), screen) << name << ": the screen and nothing of an old file";
        ExpectVictimsUntouched(name);
    }
    ::umask(previous);
    fs::create_directory(dir / "DIR.$$$");
    con.SAVESCREEN("DIR.$$$");
    EXPECT_EQ(con.IOERR, 5) << "a folder at the name";
    EXPECT_TRUE(fs::is_directory(dir / "DIR.$$$"));
}

TEST(ConsoleAreas, PokebReachesTheChosenArea) {
    HeadlessContext ctx;
    Console& con = ctx.k.con;
    con.SETAREA(Area::Report);
    // Only the low byte is stored, so 0x141 becomes 0x41. Offset 65535 is the last byte of the
    // report area.
    con.POKEB(65535, 0x141);
    EXPECT_EQ(con.PEEKB(65535), 0x41);
    con.SETAREA(Area::Screen);
    // Offsets 2 and 3 are the character and attribute of cell (0,1).
    con.POKEB(2, 'Q');
    con.POKEB(3, 0x1E);
    EXPECT_EQ(CharAt(con, 0, 1), 'Q');
    EXPECT_EQ(AttrAt(con, 0, 1), 0x1E);
    EXPECT_EQ(con.PEEKB(65535), 0) << "the screen area is 4000 bytes";
}

}  // namespace
}  // namespace kestrum::console

namespace kestrum::console {
namespace {

// On Linux, fopen can open a folder for reading and only the later read fails, so the refusal has
// to come at the open. The same code 5 is expected from the text slots, the screen loader and
// FOPEN; FOPEN also puts it in the handle, which started at 0.
TEST(ConsoleFolders, AFolderIsNoFileToReadOrLoad) {
    testkit::TempDir dir;
    testkit::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories(dir / "USAGE.CFG");
    HeadlessContext ctx;
    ctx.k.con.TXOPEN(1, TextMode::Input, "USAGE.CFG");
    EXPECT_EQ(ctx.k.con.IOERR, 5);
    ctx.k.con.TXCLOSE(1);
    EXPECT_EQ(ctx.k.con.IOERR, 95) << "the slot stayed closed";
    ctx.k.con.LOADSCREEN("USAGE.CFG");
    EXPECT_EQ(ctx.k.con.IOERR, 5);
    lib::Handle h = 0;
    lib::FileError err = 0;
    ctx.k.files.FOPEN("USAGE.CFG", 0, h, err);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(h, 5);
}

}  // namespace
}  // namespace kestrum::console
