// The report line, the report file's bytes, the 801-line buffer, its last
// line when full, and the check screen's scrolling window of findings.
#include <gtest/gtest.h>

#include "checks/check_screen.h"
#include "checks/check_test_support.h"
#include "checks/report.h"
#include "console/ui/screen_library.h"

namespace kestrum::checks {
namespace {

using testing::CheckSite;
using testing::SplitLines;

// Fills a name with spaces to 24 characters and leaves a longer one as it is. ReportLine takes
// only 20 of them, so the tests also show that the last four never reach the line.
std::string Padded(const std::string& s) { return s.size() < 24 ? s + std::string(24 - s.size(), ' ') : s; }

TEST(ReportLine, JoinsTwentyCharactersOfEachNameAroundTheLabel) {
    const std::string line = ReportLine(Padded("Ann Archer"), " Similar (NAME) As ", Padded("Bob Baxters"));
    // 20 for the first name, 19 for the label, two spaces and 20 for the second name make 61; 14
    // spaces fill the line to 75.
    EXPECT_EQ(line, "Ann Archer" + std::string(10, ' ') + " Similar (NAME) As " + "  " + "Bob Baxters" +
                        std::string(9, ' ') + std::string(14, ' '));
    EXPECT_EQ(line.size(), 75u);

    const std::string garbage = ReportLine(Padded("Sean O'Brien"), " (NAME) contains garbage charectors!", "");
    // An empty second name still leaves a full line: 20 + 36 for the label, then 19 spaces.
    EXPECT_EQ(garbage, "Sean O'Brien" + std::string(8, ' ') + " (NAME) contains garbage charectors!" + std::string(19, ' '));

    // A long label (a broken length byte) is cut at 75 characters.
    const std::string cut = ReportLine(Padded("A"), std::string(70, 'L'), Padded("B"));
    // The first name's 20 characters leave room for 55 of the label's 70, so nothing of the second
    // name is left.
    EXPECT_EQ(cut, "A" + std::string(19, ' ') + std::string(55, 'L'));
}

class ReportFile : public ::testing::Test {
protected:
    CheckSite site;
    void SetUp() override { site.Start("<Esc>"); }
    // Looked up at each call and not kept, since a test may call Start again in the middle.
    Kestrum& k() { return site.ctx->k; }
};

TEST_F(ReportFile, WithoutFindingsHoldsTheFiveHeaderLines) {
    const testkit::ScopedCwd in(site.work);
    Report report = StartReport(k(), "Users With Same PASSWORDS             Report Generated 05 Mar 1996",
                                "PASS.DUP");
    EXPECT_FALSE(report.trouble);
    // With no entries even a limit line that isn't empty must stay out of the file.
    EXPECT_FALSE(FinishReport(k(), report, "... a limit line that no report without entries has"));
    const std::string bytes = site.ReportBytes("PASS.DUP");
    // Four lines of 76 characters and the title's 74 (66 with four spaces on either side), each
    // with CR LF: 4 * 78 + 76 = 388.
    EXPECT_EQ(bytes.size(), 388u);
    const auto lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "======Report Created By KESTRUM v1.02" + std::string(39, '='));
    EXPECT_EQ(lines[1], std::string(76, '='));
    EXPECT_EQ(lines[2], "    Users With Same PASSWORDS             Report Generated 05 Mar 1996    ");
    EXPECT_EQ(lines[3], std::string(76, '='));
    EXPECT_EQ(lines[4], std::string(76, ' '));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(ReportFile, TheNoticeOfNothingFoundWaitsForOneKey) {
    ShowNothingFound(k());
    EXPECT_EQ(site.ctx->rowText(8).substr(24, 31), "NO DUPES DETECTED PRESS ANY KEY");
    EXPECT_EQ(site.ctx->attrAt(8, 24), 14 + 16 * 9);
    // The text starts in column 24 and "PRESS" is its 19th character on, so column 42 is where the
    // second colour begins.
    EXPECT_EQ(site.ctx->attrAt(8, 42), 14 + 16 * 1);
    EXPECT_EQ(site.ctx->backend.keysLeft(), 0u) << "one key ends the notice";
}

TEST_F(ReportFile, GrowsBy77BytesAFindingWithTheBlankAndEndLines) {
    const testkit::ScopedCwd in(site.work);
    for (const int count : {1, 3}) {
        site.Start("<Esc>");
        Report report = StartReport(k(), "Users With similar VOICE Ph. #          Report Generated 05 Mar 1996",
                                    "VOICE.DUP");
        for (int e = 0; e < count; ++e) AddReportLine(k(), report, ReportLine(Padded("Ann"), "1/1  ", Padded("Bob")));
        EXPECT_FALSE(FinishReport(k(), report, ""));
        const std::string bytes = site.ReportBytes("VOICE.DUP");
        // The header's 390 bytes, then 78 each for the blank and the end line, make 546; a finding
        // adds its 75 characters and CR LF.
        EXPECT_EQ(bytes.size(), 546u + 77u * static_cast<unsigned>(count)) << "the voice title is two longer";
        const auto lines = SplitLines(bytes);
        ASSERT_EQ(lines.size(), 7u + static_cast<unsigned>(count));
        EXPECT_EQ(lines[5], ReportLine(Padded("Ann"), "1/1  ", Padded("Bob")));
        // The findings start at index 5, after the header, so the blank line's index moves with
        // their count.
        EXPECT_EQ(lines[5 + count], std::string(76, ' '));
        EXPECT_EQ(lines[6 + count],
                  std::string(32, '=') + "END REPORT" + std::string(34, '='));
    }
}

TEST_F(ReportFile, Keeps801FindingsAndEndsWithItsLimitLine) {
    const testkit::ScopedCwd in(site.work);
    Report report = StartReport(k(), "T", "NAME.DUP");
    // One call more than the buffer holds: the 802nd must change neither the count nor the file.
    for (int e = 1; e <= 802; ++e) {
        AddReportLine(k(), report, ReportLine(Padded("First " + std::to_string(e)), " L ", Padded("Second")));
    }
    EXPECT_EQ(report.entries, 801);
    EXPECT_FALSE(FinishReport(k(), report, "... list stops at 801 findings; 1 more not listed"));
    const std::string bytes = site.ReportBytes("NAME.DUP");
    const auto lines = SplitLines(bytes);
    // 5 header lines, 801 findings, the blank line, the end line and the limit line.
    ASSERT_EQ(lines.size(), 809u);
    EXPECT_EQ(lines[805].substr(0, 9), "First 801");
    EXPECT_EQ(lines[808], "... list stops at 801 findings; 1 more not listed");
    // The title line is "T" between four spaces on either side, 11 bytes with CR LF; the limit
    // line's 49 characters take 51.
    EXPECT_EQ(bytes.size(), 4 * 78u + 11u + 77u * 801u + 2u * 78u + 51u) << "a title line of 9 characters";
}

TEST(LimitLine, SaysWhatAFullReportLeftOut) {
    struct Case {
        int entries;
        long leftOut;
        bool counted;
        std::string line;
    };
    // A report one short of the limit gets no line whatever was left out, and neither does a full
    // one whose count of left out findings is 0.
    const Case cases[] = {
        {800, 5, true, ""},
        {800, 0, false, ""},
        {801, 0, true, ""},
        {801, 19, true, "... list stops at 801 findings; 19 more not listed"},
        {801, 0, false, "... list stops at 801 findings; any more are not listed"},
    };
    for (const Case& c : cases) EXPECT_EQ(LimitLine(c.entries, c.leftOut, c.counted), c.line) << c.entries;
}

TEST_F(ReportFile, WindowScrollsUpAndKeepsColumn75OfTheCheckScreen) {
    const testkit::ScopedCwd in(site.work);
    console::SHOWSCREEN(k(), 8);
    const std::uint8_t* screen = k().con.screen();
    std::string column75;
    // A screen cell is two bytes, the character first, so column 75 of row r is at (r * 80 + 75) *
    // 2. The characters are copied before any finding is drawn over them.
    for (int r = 4; r <= 10; ++r) column75 += static_cast<char>(screen[(r * 80 + 75) * 2]);
    // Eight lines for a window of seven rows, so that the first is pushed out.
    for (int e = 1; e <= 8; ++e) {
        // The 75th character of each line tells the lines apart in column 75.
        ShowReportLine(k(), ReportLine(Padded("Entry " + std::to_string(e)), std::string(33, '-'),
                                       std::string(20, static_cast<char>('0' + e))));
    }
    for (int r = 4; r <= 10; ++r) {
        // Entry 1 is gone: row 4 holds Entry 2 and row 10 holds Entry 8.
        EXPECT_EQ(site.ctx->rowText(r).substr(1, 7), "Entry " + std::to_string(r - 2)) << r;
        EXPECT_EQ(site.ctx->attrAt(r, 1), 14 + 16) << r;
    }
    // The scroll moves the rows without column 75, so the digits of earlier lines don't travel up
    // with them.
    for (int r = 4; r <= 9; ++r) EXPECT_EQ(screen[(r * 80 + 75) * 2], column75[r - 4]) << r;
    EXPECT_EQ(screen[(10 * 80 + 75) * 2], '8') << "the newest line's last character";
    EXPECT_EQ(k().con.row(), 11);
}

}  // namespace
}  // namespace kestrum::checks
