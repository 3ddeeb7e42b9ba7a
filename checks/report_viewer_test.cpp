// The viewer: first display, scrolling limits with their beeps, the P and H
// keys, and Escape.
#include <gtest/gtest.h>

#include "checks/check_test_support.h"
#include "checks/report.h"
#include "checks/report_viewer.h"

namespace kestrum::checks {
namespace {

using testing::CheckSite;

class Viewer : public ::testing::Test {
protected:
    CheckSite site;

    // A report of `entries` findings named Entry 1, Entry 2, ..., viewed
    // with the keys; gives how the run ended.
    std::string View(int entries, const std::string& keys) {
        Kestrum& k = site.Start(keys);
        const testkit::ScopedCwd in(site.work);
        Report report = StartReport(k, "Users With similar NAMES              Report Generated 05 Mar 1996",
                                    "NAME.DUP");
        for (int e = 1; e <= entries; ++e) {
            AddReportLine(k, report,
                          ReportLine("Entry " + std::to_string(e) + std::string(16, ' '), " As ", std::string(24, ' ')));
        }
        EXPECT_FALSE(FinishReport(k, report, ""));
        try {
            ViewReport(k, "NAME.DUP", entries, "USERS.VEK");
        } catch (const host::ProgramEnd& end) {
            return end.reason;
        }
        return "";
    }
    // Row r of the window from column 1, as long as the file's line.
    std::string WindowRow(int r, std::size_t length) { return site.ctx->rowText(r).substr(1, length); }
    std::vector<std::string> Lines() { return site.ReportLines("NAME.DUP"); }
};

TEST_F(Viewer, ShowsTheFirstSevenLinesUnderItsHeading) {
    ASSERT_EQ(View(1, ""), "keys-exhausted");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    for (int r = 4; r <= 10; ++r) {
        EXPECT_EQ(WindowRow(r, lines[r - 4].size()), lines[r - 4]) << r;
        EXPECT_EQ(site.ctx->attrAt(r, 1), 15 + 16) << r;
    }
    EXPECT_EQ(site.ctx->rowText(1).substr(32, 16), "Viewing NAME.DUP");
    EXPECT_EQ(site.ctx->attrAt(1, 32), 14);
    EXPECT_EQ(site.ctx->rowText(12).substr(19, 45), " Use Up/Down Keys To Scroll   Or ESC To Exit ");
    EXPECT_EQ(site.ctx->attrAt(12, 19), 10);
}

TEST_F(Viewer, OneEntryScrollsOnceAndThenOnlyBeeps) {
    ASSERT_EQ(View(1, "<Up> <Down> <Down>"), "keys-exhausted");
    EXPECT_EQ(site.Bells(), 2) << "Up at the top, then the second Down";
    const auto lines = Lines();
    for (int r = 4; r <= 10; ++r) EXPECT_EQ(WindowRow(r, lines[r - 3].size()), lines[r - 3]) << r;
    EXPECT_EQ(WindowRow(10, 76), std::string(32, '=') + "END REPORT" + std::string(34, '='));
}

TEST_F(Viewer, EveryLineOfAHundredEntriesCanBeReached) {
    std::string keys;
    for (int i = 0; i < 100; ++i) keys += "<Down> ";
    ASSERT_EQ(View(100, keys), "keys-exhausted");
    EXPECT_EQ(site.Bells(), 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 107u);
    for (int r = 4; r <= 10; ++r) EXPECT_EQ(WindowRow(r, lines[r + 96].size()), lines[r + 96]) << r;
    // A scrolled line gets five spaces and is cut to 80: the last space
    // lands in column 0 of the next row.
    EXPECT_EQ(site.ctx->rowText(10).substr(77, 3), "   ");
    EXPECT_EQ(site.ctx->rowText(11).substr(0, 1), " ");

    ASSERT_EQ(View(100, keys + " <Down>"), "keys-exhausted");
    EXPECT_EQ(site.Bells(), 1);
}

TEST_F(Viewer, CapitalPAndHScrollLikeTheArrowsSmallOnesDoNothing) {
    ASSERT_EQ(View(20, "PPPHpph"), "keys-exhausted");
    EXPECT_EQ(site.Bells(), 0);
    const auto lines = Lines();
    // Bottom line 7 + 3 - 1 = 9: lines 3 to 9.
    for (int r = 4; r <= 10; ++r) EXPECT_EQ(WindowRow(r, lines[r - 2].size()), lines[r - 2]) << r;
}

// A window's height at a time, or to either end, and a beep only when the
// window cannot move; the letters that share those keys' codes do nothing.
TEST_F(Viewer, PageKeysMoveAWindowAtATimeAndHomeAndEndJump) {
    struct Case {
        const char* keys;
        int bottom;  // the window's last line, from 1
        int bells;
    };
    // 20 entries: 27 lines, the window's last line from 7 to 27.
    const Case cases[] = {
        {"<PgDn>", 14, 0},
        {"<PgDn> <PgDn> <PgDn>", 27, 0},
        {"<PgDn> <PgDn> <PgDn> <PgDn>", 27, 1},
        {"<End>", 27, 0},
        {"<End> <PgUp>", 20, 0},
        {"<End> <Home>", 7, 0},
        {"<PgUp>", 7, 1},
        {"<Down> <PgUp>", 7, 0},
        {"<Home> <End> <End>", 27, 2},
        {"IQGO", 7, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(View(20, c.keys), "keys-exhausted") << c.keys;
        EXPECT_EQ(site.Bells(), c.bells) << c.keys;
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 27u);
        for (int r = 4; r <= 10; ++r) {
            const std::string& line = lines[static_cast<std::size_t>(c.bottom - 7 + r - 4)];
            EXPECT_EQ(WindowRow(r, line.size()), line) << c.keys << " row " << r;
        }
    }
}

// The report is finished when the viewer opens: its bar shows it so.
TEST_F(Viewer, TheProgressBarIsFull) {
    ASSERT_EQ(View(1, ""), "keys-exhausted");
    std::string blocks;
    for (int i = 0; i < 50; ++i) blocks += "\u2588";
    EXPECT_EQ(testkit::Glyphs(site.ctx->rowText(14), 16, 52), " " + blocks + " ");
    EXPECT_EQ(site.ctx->attrAt(14, 17), 13);
    EXPECT_EQ(site.ctx->attrAt(14, 66), 13);
}

// A report at its limit: the notice under the window says what was left
// out, and End, or Down line by line, reaches the file's last line, which
// says it too, with nothing of the longer line that stood there before.
TEST_F(Viewer, AFullReportsNoticeShowsAndItsLastLineCanBeReached) {
    ASSERT_EQ(View(3, ""), "keys-exhausted");
    const std::string notice = "... list stops at 801 findings; 12 more not listed";
    {
        std::string bytes = testkit::ReadBytes(site.work + "/NAME.DUP");
        testkit::WriteBytes(site.work + "/NAME.DUP", bytes + notice + "\r\n");
    }
    for (const char* keys : {"<End>", "<Down> <Down> <Down> <Down>", "<End> <Up> <Down>"}) {
        Kestrum& k = site.Start(keys);
        const testkit::ScopedCwd in(site.work);
        EXPECT_THROW(ViewReport(k, "NAME.DUP", 4, "USERS.VEK", notice), host::ProgramEnd);
        EXPECT_EQ(site.ctx->rowText(16).substr(14, notice.size() + 2), " " + notice + " ") << keys;
        EXPECT_EQ(site.ctx->attrAt(16, 15), 14) << keys;
        EXPECT_EQ(site.ctx->rowText(10), " " + notice + std::string(79 - notice.size(), ' '))
            << keys << ": the last line in the window";
        EXPECT_EQ(site.Bells(), 0) << keys;
    }
}

// Lines of every length, each drawn where longer and shorter ones stood:
// a window row holds its line and blanks to the window's edge, all of it in
// the window's colours, whichever way the window moved there.
TEST_F(Viewer, EveryRowShowsOnlyItsLineAndBlanks) {
    const std::vector<std::string> lines = {
        std::string(76, 'A'), "short", "", std::string(76, '='), "a middling line of some forty characters",
        std::string(75, 'B') + "b", "x", std::string(74, 'C'), "tail", std::string(76, 'D'),
    };
    {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        testkit::WriteBytes(site.work + "/MIXED.DUP", bytes);
    }
    struct Case {
        const char* keys;
        int bottom;  // the window's last line, from 1
    };
    const Case cases[] = {
        {"", 7},
        {"<Down>", 8},
        {"<Down> <Down> <Down>", 10},
        {"<End> <Up>", 9},
        {"<End> <Up> <Up> <Up>", 7},
        {"<Down> <Down> <Home>", 7},
        {"<PgDn> <PgUp>", 7},
        {"<Down> <Up> <Down>", 8},
    };
    for (const Case& c : cases) {
        Kestrum& k = site.Start(c.keys);
        const testkit::ScopedCwd in(site.work);
        EXPECT_THROW(ViewReport(k, "MIXED.DUP", 3, "USERS.VEK"), host::ProgramEnd) << c.keys;
        for (int r = 4; r <= 10; ++r) {
            std::string row = " " + lines[static_cast<std::size_t>(c.bottom - 7 + r - 4)];
            row.resize(80, ' ');
            EXPECT_EQ(site.ctx->rowText(r), row) << c.keys << " row " << r;
            for (int col = 0; col < 80; ++col) {
                ASSERT_EQ(site.ctx->attrAt(r, col), 15 + 16) << c.keys << " row " << r << " column " << col;
            }
        }
        // Nothing runs over into the rows that frame the window.
        for (int r : {3, 11}) EXPECT_EQ(site.ctx->rowText(r), std::string(80, ' ')) << c.keys << " row " << r;
    }
}

TEST_F(Viewer, EscapeDeletesTheWorkFileWipesAndKeepsTheReport) {
    ASSERT_EQ(View(2, "<Down> <Esc>"), "");
    testkit::WriteBytes(site.work + "/USERS.VEK", "left over");
    {
        Kestrum& k = site.Start("<Esc>");
        const testkit::ScopedCwd in(site.work);
        ViewReport(k, "NAME.DUP", 2, "USERS.VEK");
    }
    EXPECT_FALSE(testkit::Exists(site.work + "/USERS.VEK"));
    EXPECT_EQ(Lines().size(), 9u);
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(site.ctx->rowText(r), std::string(80, ' ')) << r;
        EXPECT_EQ(site.ctx->attrAt(r, 40), 0) << r;
    }
}

}  // namespace
}  // namespace kestrum::checks
