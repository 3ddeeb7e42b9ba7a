/*
 * Draws images from small generated libraries and reads the screen bytes back. The fixture makes a
 * temporary folder the current one, so each test decides which library is found there. Every image
 * has its own letter and attribute, which shows which image, and which library, a cell came from.
 */
#include "console/ui/screen_library.h"

#include <gtest/gtest.h>

#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace kestrum::console {
namespace {

// A library whose image k holds character 'A' + k in attribute k + 1 in
// every cell, cut to `bytes`.
std::string Library(int images, std::size_t bytes) {
    std::string lib;
    for (int k = 0; k < images; ++k) {
        for (int cell = 0; cell < 2000; ++cell) {
            lib.push_back(static_cast<char>('A' + k));
            lib.push_back(static_cast<char>(k + 1));
        }
    }
    // Cuts the library short, or pads it with zero bytes when more are asked for.
    lib.resize(bytes);
    return lib;
}

class ScreenLibraryTest : public ::testing::Test {
protected:
    // The order matters: cwd is built from dir's path, and destruction runs in reverse, so dir
    // outlives cwd.
    testkit::TempDir dir;
    testkit::ScopedCwd cwd{dir.path()};
    testkit::HeadlessContext ctx;
    const std::uint8_t* screen() const { return ctx.k.con.screen(); }
};

TEST_F(ScreenLibraryTest, DrawsTheImageButTheLast99BytesAndLeavesCursorAndColour) {
    testkit::WriteBytes(dir / "KESTRUM.OVR", Library(13, 52000));
    auto& con = ctx.k.con;
    // Marks the bottom row with a known letter and colour, then parks the cursor elsewhere, so
    // untouched cells and a moved cursor would both show.
    con.SETCOLOR(14, 2);
    con.MOVETO(24, 0);
    con.PUTSTR(std::string(79, 'z'));
    con.MOVETO(7, 9);
    SHOWSCREEN(ctx.k, 12);
    EXPECT_EQ(screen()[0], 'A' + 12) << "image 12 starts at byte 48000";
    EXPECT_EQ(screen()[1], 13);
    // Row 24 starts at 24 x 160 = 3840, and column 30 adds 60.
    EXPECT_EQ(screen()[3900], 'A' + 12) << "the character of row 24, column 30 is drawn";
    EXPECT_EQ(screen()[3901], 14 + 16 * 2) << "its attribute is not";
    EXPECT_EQ(screen()[3902], 'z');
    EXPECT_EQ(con.row(), 7);
    EXPECT_EQ(con.col(), 9);
    EXPECT_EQ(con.attribute(), 14 + 16 * 2);
}

TEST_F(ScreenLibraryTest, AShortLibraryDrawsBlackFromItsEnd) {
    testkit::WriteBytes(dir / "KESTRUM.OVR", Library(13, 8000));
    SHOWSCREEN(ctx.k, 1);
    EXPECT_EQ(screen()[0], 'B');
    // Image 2 would start at byte 8000, exactly where this file ends.
    SHOWSCREEN(ctx.k, 2);
    for (int i = 0; i < 3901; ++i) ASSERT_EQ(screen()[i], 0) << i;
}

TEST_F(ScreenLibraryTest, AMissingLibraryIsFatalTwo) {
    try {
        SHOWSCREEN(ctx.k, 0);
        FAIL() << "no end";
    } catch (const host::ProgramEnd& end) {
        EXPECT_EQ(end.reason, "fatal 2");
    }
    EXPECT_EQ(ctx.rowText(3).substr(0, 6), "     2");
}

TEST_F(ScreenLibraryTest, TheLibraryBesideTheProgramServesWhenTheCurrentFolderHasNone) {
    testkit::TempDir programDir;
    testkit::WriteBytes(programDir / "KESTRUM.OVR", Library(2, 8000));
    ctx.k.programDir = programDir.path();
    SHOWSCREEN(ctx.k, 1);
    EXPECT_EQ(screen()[0], 'B');
    testkit::WriteBytes(dir / "kestrum.ovr", Library(1, 4000));
    SHOWSCREEN(ctx.k, 0);
    EXPECT_EQ(screen()[0], 'A') << "the current folder's own comes first, in any case";
    // Image 0 is "A" in both libraries, so image 1 tells them apart: it lies past the end of the
    // 4000-byte local file and draws black, where the program's copy would give "B".
    SHOWSCREEN(ctx.k, 1);
    EXPECT_EQ(screen()[0], 0);
}

}  // namespace
}  // namespace kestrum::console
