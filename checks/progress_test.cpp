// Where each step of the progress bar lands.
#include <gtest/gtest.h>

#include "checks/progress.h"
#include "checks/report_date.h"
#include "tests/testkit/testkit.h"

namespace kestrum::checks {
namespace {

TEST(ProgressColumn, FillsColumns17To66ForEveryUserCount) {
    // Three users: steps 0 and 1 of last 1.
    EXPECT_EQ(ProgressColumn(0, 1), 17);
    EXPECT_EQ(ProgressColumn(1, 1), 66);
    // Two users: the one step of last 0.
    EXPECT_EQ(ProgressColumn(0, 0), 17);
    // Twelve users: last 10.
    const int twelve[] = {17, 21, 26, 31, 36, 41, 46, 51, 56, 61, 66};
    for (int step = 0; step <= 10; ++step) EXPECT_EQ(ProgressColumn(step, 10), twelve[step]) << step;
    // 1001 users: last 999.
    for (int step = 0; step <= 20; ++step) EXPECT_EQ(ProgressColumn(step, 999), 17) << step;
    EXPECT_EQ(ProgressColumn(21, 999), 18);
    EXPECT_EQ(ProgressColumn(988, 999), 65);
    for (int step = 989; step <= 999; ++step) EXPECT_EQ(ProgressColumn(step, 999), 66) << step;
    // The largest user base.
    EXPECT_EQ(ProgressColumn(65533, 65533), 66);
}

TEST(ShowProgress, PrintsAFullBlockInMagentaOnRow14) {
    testkit::HeadlessContext ctx;
    ShowProgress(ctx.k, 5, 10);
    const int at = (14 * 80 + 41) * 2;
    EXPECT_EQ(ctx.k.con.screen()[at], 219);
    EXPECT_EQ(ctx.k.con.screen()[at + 1], 13);
    EXPECT_EQ(ctx.k.con.row(), 15) << "followed by a line break";
    EXPECT_EQ(ctx.k.con.col(), 0);
}

TEST(ReportDate, TakesDayMonthLettersAndYearFromTheSystemDate) {
    EXPECT_EQ(ReportDateOf("03-05-1996"), "05 Mar 1996");
    EXPECT_EQ(ReportDateOf("01-31-2026"), "31 Jan 2026");
    EXPECT_EQ(ReportDateOf("09-09-1999"), "09 Sep 1999");
    testkit::HeadlessContext ctx("", {}, host::Date{12, 22, 2026});
    EXPECT_EQ(ReportDate(ctx.k), "22 Dec 2026");
}

}  // namespace
}  // namespace kestrum::checks
