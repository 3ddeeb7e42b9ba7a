/*
 * Checks the made-up BBS day against a generated user base and against small hand-built ones. The
 * generated base tests order, call lengths and agreement with the user records, while the small
 * ones have results that can be worked out by hand. Fixed seeds keep the random parts repeatable,
 * so a failure shows up again on the next run.
 */
#include "tools/demo/bbs_activity.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tools/demo/user_generator.h"

namespace kestrum::demo {
namespace {

// Turns HH:MM into minutes since midnight, so times compare as numbers: "18:30" gives 1110.
int Minutes(const std::string& clock) {
    return std::stoi(clock.substr(0, 2)) * 60 + std::stoi(clock.substr(3, 2));
}

TEST(TodaysCallers, ADozenUsersOneAfterAnotherThroughTheDay) {
    const std::vector<UserFixture> users = GenerateUsers(1996, 300, {}).users;
    const std::vector<LastCallFixture> day = TodaysCallers(users, 1996);
    ASSERT_EQ(day.size(), kCallersToday);
    int lastOff = -1;
    for (const LastCallFixture& call : day) {
        SCOPED_TRACE(call.name);
        EXPECT_TRUE(call.line == 1 || call.line == 2);
        // Twelve calls get stretches of (1380 - 40) / 12 = 111 minutes, and a call ends at the
        // latest 110 minutes into its own stretch.
        EXPECT_GT(Minutes(call.logOn), lastOff) << "after the one before logged off";
        EXPECT_GT(Minutes(call.logOff), Minutes(call.logOn));
        lastOff = Minutes(call.logOff);
        // The search stops at the first user of that name, so the checks below rely on callers'
        // names being unique in the base.
        const auto user = std::find_if(users.begin(), users.end(), [&](const UserFixture& u) { return u.name == call.name; });
        ASSERT_NE(user, users.end());
        EXPECT_FALSE(user->deleted());
        EXPECT_EQ(call.calls, user->calls);
        EXPECT_EQ(call.city, user->location);
    }
    EXPECT_GE(Minutes(day.back().logOn), 18 * 60) << "into the evening";
    EXPECT_EQ(TodaysCallers(users, 1996).back().name, day.back().name) << "the same seed, the same day";
}

TEST(TodaysCallers, AsManyAsThereAreUsers) {
    std::vector<UserFixture> users(3);
    users[0].name = "A";
    users[1].name = "B";
    users[1].attributes1 = Attr1::deleted;
    users[2].name = "C";
    const auto day = TodaysCallers(users, 1);
    ASSERT_EQ(day.size(), 2u);
    // With B left out, the picks are (2 * 0 + 1) * 2 / 4 = 0 and (2 * 1 + 1) * 2 / 4 = 1, which
    // are A and C.
    EXPECT_EQ(day[0].name, "A");
    EXPECT_EQ(day[1].name, "C");
    EXPECT_TRUE(TodaysCallers({}, 1).empty());
}

TEST(SystemRecord, ALittleMoreThanTheUsersCallsAndTheDaysLastCaller) {
    std::vector<UserFixture> users(2);
    users[0].calls = 1000;
    users[1].calls = 250;
    LastCallFixture last;
    last.name = "Kim Ng";
    last.handle = "Barra";
    const SysInfoFixture info = SystemRecord(users, {LastCallFixture{}, last});
    EXPECT_EQ(info.totalCalls, 1250u + 50u + 17u);
    EXPECT_EQ(info.lastCaller, "Kim Ng");
    EXPECT_EQ(info.lastHandle, "Barra");
}

TEST(NodeTimeLog, BusyEveningsQuietNightsAndTheWeekAddsUp) {
    for (int node : {1, 2, 3}) {
        SCOPED_TRACE(node);
        const TimeLogFixture log = NodeTimeLog(1996, node);
        for (std::uint16_t minutes : log.busyPerHour) EXPECT_LE(minutes, 60 * kTimeLogDays);
        EXPECT_GT(log.busyPerHour[21], 3 * log.busyPerHour[4]);
        const int hours = std::accumulate(log.busyPerHour.begin(), log.busyPerHour.end(), 0);
        const int days = std::accumulate(log.busyPerDay.begin(), log.busyPerDay.end(), 0);
        EXPECT_EQ(days, hours);
    }
    const auto total = [](const TimeLogFixture& log) {
        return std::accumulate(log.busyPerHour.begin(), log.busyPerHour.end(), 0);
    };
    // Each hour varies from 80 to 120 percent, so a single hour of node 2 can beat node 1; the
    // totals are compared instead, for one seed.
    EXPECT_GT(total(NodeTimeLog(1996, 1)), total(NodeTimeLog(1996, 2))) << "line 1 is the busiest";
}

}  // namespace
}  // namespace kestrum::demo
