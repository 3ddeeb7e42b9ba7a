// The companion's USAGE screen, run headless on its own and as kestrum's
// System Usage item starts it: the chart of each line of USAGE.CFG, and
// what it says for a node or a USAGE.CFG it cannot use.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/system_files.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// Starts orlik's USAGE screen on two small time logs and reads the bars back from the screen
// cells. SetUp writes USAGE.CFG and both logs, Usage plays keys into one run, and Bar turns a
// column of the final screen into letters that can be compared. The constants give the chart's
// place: bars fill rows 5 to 16, twelve rows or 24 half rows, and row 17 is the axis beneath them.
// Tests that spoil a log call SetUp again before their next case.
constexpr int kTop = 5;
constexpr int kBaseline = 17;
constexpr char kFull = '\xDB';
constexpr char kLowerHalf = '\xDC';
// Each hour takes three columns, two for the bar and one as a gap: hour 0 starts at column 7, hour
// 20 at 67 and hour 23 at 76.
int BarColumn(int hour) { return 7 + 3 * hour; }

class OrlikUsage : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        // The second folder is in lower case on purpose: its log must still be found in NODE2, and
        // the heading must show the path as it was typed.
        testkit::WriteBytes(work + "/USAGE.CFG", "C:\\RA\\NODE1\r\nc:\\ra\\node2\r\n");
        demo::TimeLogFixture one;
        one.startDate = "11-01-26";
        one.busyPerHour[20] = 60;  // the busiest: the whole height
        one.busyPerHour[9] = 30;   // half of it
        one.busyPerHour[3] = 5;    // one row of 12 (5 x 24 / 60 = 2 half rows)
        one.busyPerHour[4] = 2;    // a lower half block only
        WriteTimeLog(drive + "/RA/NODE1", one);
        demo::TimeLogFixture two;
        two.startDate = "12-01-26";
        two.busyPerHour[0] = 7;
        WriteTimeLog(drive + "/RA/NODE2", two);
    }
    static void WriteTimeLog(const std::string& folder, const demo::TimeLogFixture& log) {
        const auto bytes = demo::EncodeTimeLog(log);
        // Building the string from both iterators keeps the zero bytes that a binary log may hold.
        testkit::WriteBytes(folder + "/TIMELOG.BBS", std::string(bytes.begin(), bytes.end()));
    }
    testkit::Run Usage(const std::string& keys) const {
        return testkit::RunOrlik(testkit::RunOptions(keys, work, Environment()), {"USAGE"});
    }
    // The rows of a bar that are filled, counted from the baseline up, with
    // the glyph of its top.
    static std::string Bar(const testkit::Run& run, int hour) {
        std::string column;
        // Both cells of the bar must agree, and the climb stops at the first blank pair. A
        // half-drawn or foreign glyph becomes '?', so it fails the comparison instead of passing
        // for a shorter bar.
        for (int row = kBaseline - 1; row >= kTop; --row) {
            const std::string cells = run.cells(row, BarColumn(hour), 2);
            if (cells == std::string(2, kFull)) column += 'F';
            else if (cells == std::string(2, kLowerHalf)) column += 'h';
            else if (cells == "  ") break;
            else column += '?';
        }
        return column;
    }
};

TEST_F(OrlikUsage, DrawsLineOneScaledToItsBusiestHour) {
    const testkit::Run run = Usage("");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(run.text(0, 62, 16), "╡ SYSTEM USAGE ╞");
    EXPECT_EQ(run.text(2, 3, 29), "LINE 1 of 2      C:\\RA\\NODE1 ");
    // The total is the sum of the four busy hours: 60 + 30 + 5 + 2 = 97.
    EXPECT_EQ(run.text(3, 3, 58), "SINCE 11-01-26   BUSY 97 min   BUSIEST 20:00 60 min       ");
    EXPECT_EQ(Bar(run, 20), std::string(12, 'F'));
    EXPECT_EQ(Bar(run, 9), std::string(6, 'F'));
    EXPECT_EQ(Bar(run, 3), "F");
    EXPECT_EQ(Bar(run, 4), "h");
    EXPECT_EQ(Bar(run, 0), "");
    EXPECT_EQ(run.attr(kTop, BarColumn(20)), 14) << "the busiest hour in yellow";
    EXPECT_EQ(run.attr(kBaseline - 1, BarColumn(9)), 11) << "the others light cyan";
    // The top of the scale is the busiest hour's own minutes, which is why that bar reaches the
    // top row.
    EXPECT_EQ(run.text(kTop, 1, 6), "   60┤");
    EXPECT_EQ(run.text(kBaseline + 1, BarColumn(20), 2), "20");
    // The axis ends with the last bar, clear of the frame.
    EXPECT_EQ(run.text(kBaseline, BarColumn(23) + 1, 3), "─ ║");
}

TEST_F(OrlikUsage, LeftRightAndTheDigitsSwitchLinesEscapeLeaves) {
    struct Case {
        std::string keys;
        std::string heading;  // row 2 from column 3
        std::string end;
    };
    const Case cases[] = {
        {"<Right>", "LINE 2 of 2      c:\\ra\\node2", "END keys-exhausted"},
        {"<Left>", "LINE 2 of 2      c:\\ra\\node2", "END keys-exhausted"},
        {"<Right> <Right>", "LINE 1 of 2      C:\\RA\\NODE1", "END keys-exhausted"},
        {"2", "LINE 2 of 2      c:\\ra\\node2", "END keys-exhausted"},
        {"2 1", "LINE 1 of 2      C:\\RA\\NODE1", "END keys-exhausted"},
        {"<Right> <Esc>", "LINE 2 of 2      c:\\ra\\node2", "END done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const testkit::Run run = Usage(c.keys);
        EXPECT_EQ(run.exitStatus, 0);
        // The headings are plain ASCII, so their byte count is also their width in columns.
        EXPECT_EQ(run.text(2, 3, static_cast<int>(c.heading.size())), c.heading);
        EXPECT_EQ(run.trace.back(), c.end);
    }
    const testkit::Run refused = Usage("3");
    EXPECT_TRUE(refused.traced("BELL")) << "there is no line 3";
    // The refused digit leaves the current line on show.
    EXPECT_EQ(refused.text(2, 3, 11), "LINE 1 of 2");
}

TEST_F(OrlikUsage, ANodeItCannotReadIsToldInPlaceOfItsChart) {
    const std::string node2 = drive + "/RA/NODE2/TIMELOG.BBS";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string cfgLine;
        std::string said;
    };
    // The last case leaves the log alone and names a drive that is not mapped, so the fault lies
    // in USAGE.CFG's second line; the loop therefore rewrites that file for each case.
    const Case cases[] = {
        {"missing", [&] { fs::remove(node2); }, "C:\\RA\\NODE2",
         "Opening C:\\RA\\NODE2\\TIMELOG.BBS: the file does not exist"},
        {"short", [&] { testkit::WriteBytes(node2, std::string(40, '\0')); }, "C:\\RA\\NODE2",
         "C:\\RA\\NODE2\\TIMELOG.BBS holds 40 bytes, not the 71 of a time log"},
        {"a folder", [&] { fs::remove(node2); fs::create_directories(node2); }, "C:\\RA\\NODE2",
         "Opening C:\\RA\\NODE2\\TIMELOG.BBS: it is a folder, not a file"},
        {"unmapped drive", [] {}, "Q:\\NODE2",
         "Opening Q:\\NODE2\\TIMELOG.BBS: drive Q has no folder on this host (set KESTRUM_DRIVE_Q)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        testkit::WriteBytes(work + "/USAGE.CFG", "C:\\RA\\NODE1\r\n" + c.cfgLine + "\r\n");
        const testkit::Run run = Usage("2");
        EXPECT_EQ(run.exitStatus, 0) << "the other lines still work";
        EXPECT_EQ(run.text(7, 11, 20), "NO CHART FOR LINE 2 ");
        // The message may wrap over rows 9 to 12, so its pieces are trimmed and joined with single
        // spaces before the comparison.
        std::string shown;
        for (int row = 9; row < 13; ++row) {
            std::string line = testkit::Glyphs(run.row(row), 11, 58);
            // On a blank row find_last_not_of returns npos, and npos + 1 is 0, so the whole line
            // is erased and then skipped.
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) shown += (shown.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(shown, c.said);
        EXPECT_EQ(run.attr(9, 11), 12);
        const testkit::Run back = Usage("2 1");
        EXPECT_EQ(Bar(back, 20), std::string(12, 'F')) << "line 1 is drawn again";
        // The log's path may now be a folder, which would keep SetUp from writing the file; SetUp
        // also puts back the two-line USAGE.CFG.
        fs::remove_all(node2);
        SetUp();
    }
}

TEST_F(OrlikUsage, AUsageCfgItCannotUseIsNamedAndItExitsOne) {
    const std::string cfg = work + "/USAGE.CFG";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string said;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(cfg); }, "Opening USAGE.CFG: the file does not exist"},
        {"a folder", [&] { fs::remove(cfg); fs::create_directories(cfg); }, "Opening USAGE.CFG: it is a folder, not a file"},
        {"empty", [&] { testkit::WriteBytes(cfg, ""); }, "USAGE.CFG names no node folder"},
        {"a blank line", [&] { testkit::WriteBytes(cfg, "C:\\RA\\NODE1\r\n \r\n"); },
         "USAGE.CFG line 2 is blank: each line names the folder of one node"},
        {"an overlong line", [&] { testkit::WriteBytes(cfg, "C:\\" + std::string(90, 'N') + "\r\n"); },
         "USAGE.CFG line 1 is 93 characters long; a node's folder takes at most 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const testkit::Run waiting = Usage("");
        EXPECT_EQ(waiting.exitStatus, 1);
        EXPECT_EQ(testkit::NoticeText(waiting), c.said + " Press A Key!") << waiting.dump;
        EXPECT_EQ(waiting.text(0, 62, 16), "╡ SYSTEM USAGE ╞") << "on the screen's frame";
        EXPECT_EQ(waiting.stderrText, "orlik: " + c.said + "\n");
        const testkit::Run run = Usage("<Space>");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.trace.back(), "END could-not");
        // SetUp is not needed here, since each later case makes its own USAGE.CFG; only a folder
        // left at the path has to go.
        fs::remove_all(cfg);
    }
}

TEST_F(OrlikUsage, WithoutATerminalItEndsAtOnce) {
    testkit::RunOptions options("", work, Environment());
    options.binary = testkit::OrlikBinary();
    options.arguments = std::vector<std::string>{"usage"};
    const testkit::Run run = testkit::RunKestrum(options);
    EXPECT_EQ(run.exitStatus, 1);
    // rfind from position 0 tests only how the message begins, leaving its ending free to change.
    EXPECT_EQ(run.stderrText.rfind("orlik: USAGE needs a terminal", 0), 0u) << run.stderrText;
}

TEST_F(OrlikUsage, KestrumsSystemUsageItemRunsItOnTheSameConsole) {
    // SetUp writes only what orlik needs; kestrum also wants its configuration and a user base,
    // and one blank user is enough.
    WriteConfig();
    WriteUsers(UserBytes({demo::UserFixture{}}));
    // Two key lists are in play: these go to orlik, while those given to RunKestrum walk the
    // menus. The path entry must be in the environment before kestrum starts, so that it finds
    // this companion.
    const testkit::HeadlessCompanion companion("<Right> <Esc>");
    std::vector<std::string> env = Environment();
    env.push_back(companion.pathEntry());
    const testkit::Run run = testkit::RunKestrum(testkit::RunOptions("<Space> <Right> <Right> <Enter>", work, env));
    EXPECT_TRUE(run.traced("RUN ORLIK.EXE USAGE"));
    EXPECT_TRUE(run.traced("RAN 0"));
    // Kestrum's own run shows only that orlik was started and returned 0; what orlik drew is read
    // from its separate run.
    const testkit::Run orlik = companion.lastRun();
    EXPECT_EQ(orlik.exitStatus, 0) << orlik.stderrText;
    EXPECT_EQ(orlik.trace.back(), "END done");
    EXPECT_EQ(orlik.text(2, 3, 28), "LINE 2 of 2      c:\\ra\\node2");
}

}  // namespace
}  // namespace kestrum
