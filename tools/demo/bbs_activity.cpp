#include "tools/demo/bbs_activity.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "tools/demo/demo_random.h"

namespace kestrum::demo {

namespace {

// Average busy minutes of each hour of a day on a busy line.
constexpr std::array<int, 24> kDailyMinutes{8,  5,  3,  2,  2,  2,  3,  6,  10, 12, 14, 18,
                                            24, 20, 16, 18, 22, 30, 40, 48, 55, 57, 50, 30};
// How a week's minutes fall on its days, Sunday first: more at weekends.
constexpr std::array<int, 7> kWeekShare{130, 90, 90, 95, 100, 115, 130};
constexpr std::array<std::uint16_t, 5> kSpeeds{9600, 14400, 19200, 28800, 33600};
constexpr int kLastMinute = 23 * 60 + 59;

// HH:MM of a minute of the day (0 to 1439).
std::string Clock(int minutes) {
    const int hours = minutes / 60;
    const int mins = minutes % 60;
    return std::string{static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
                       static_cast<char>('0' + mins / 10), static_cast<char>('0' + mins % 10)};
}

}  // namespace

std::vector<LastCallFixture> TodaysCallers(const std::vector<UserFixture>& users, std::uint64_t seed) {
    std::vector<const UserFixture*> callers;
    for (const UserFixture& u : users) {
        if (!u.deleted() && !u.name.empty()) callers.push_back(&u);
    }
    const std::size_t count = std::min(kCallersToday, callers.size());
    DemoRandom rng(seed * 17 + 3);
    std::vector<LastCallFixture> day;
    // The day from 00:40 to 23:00 in equal stretches, one call in each,
    // somewhere in it: every call is over before the next begins.
    constexpr int kFirst = 40;
    const int stretch = count == 0 ? 0 : (23 * 60 - kFirst) / static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The middle user of each of `count` equal stretches of the base.
        const UserFixture& u = *callers[(2 * i + 1) * callers.size() / (2 * count)];
        LastCallFixture call;
        call.line = static_cast<std::uint8_t>(rng.percent(60) ? 1 : 2);
        call.name = u.name;
        call.handle = u.handle;
        call.city = u.location;
        call.baud = kSpeeds[static_cast<std::size_t>(rng.below(kSpeeds.size()))];
        call.calls = u.calls;
        const int length = rng.between(6, std::max(6, std::min(48, stretch - 2)));
        const int start = kFirst + static_cast<int>(i) * stretch + rng.between(0, std::max(0, stretch - length - 1));
        call.logOn = Clock(std::min(start, kLastMinute));
        call.logOff = Clock(std::min(start + length, kLastMinute));
        call.hidden = (u.attributes2 & Attr2::hidden) != 0;
        day.push_back(call);
    }
    return day;
}

SysInfoFixture SystemRecord(const std::vector<UserFixture>& users, const std::vector<LastCallFixture>& callers) {
    const std::uint64_t sum = std::accumulate(users.begin(), users.end(), std::uint64_t{0},
                                              [](std::uint64_t s, const UserFixture& u) { return s + u.calls; });
    SysInfoFixture info;
    info.totalCalls = static_cast<std::uint32_t>(sum + sum / 25 + 17);
    if (!callers.empty()) {
        info.lastCaller = callers.back().name;
        info.lastHandle = callers.back().handle;
    }
    return info;
}

TimeLogFixture NodeTimeLog(std::uint64_t seed, int node) {
    DemoRandom rng(seed * 31 + static_cast<std::uint64_t>(node));
    TimeLogFixture log;
    log.startDate = "11-01-96";
    const int busyness = node == 1 ? 100 : node == 2 ? 70 : 55;  // percent of the busiest line
    int total = 0;
    for (std::size_t hour = 0; hour < log.busyPerHour.size(); ++hour) {
        const int perDay = kDailyMinutes[hour] * busyness / 100;
        const int minutes = perDay * kTimeLogDays * rng.between(80, 120) / 100;
        log.busyPerHour[hour] = static_cast<std::uint16_t>(std::min(minutes, 60 * kTimeLogDays));
        total += log.busyPerHour[hour];
    }
    const int shares = std::accumulate(kWeekShare.begin(), kWeekShare.end(), 0);
    int given = 0;
    for (std::size_t day = 0; day < log.busyPerDay.size(); ++day) {
        const int minutes = day + 1 == log.busyPerDay.size() ? total - given : total * kWeekShare[day] / shares;
        log.busyPerDay[day] = static_cast<std::uint16_t>(minutes);
        given += minutes;
    }
    return log;
}

}  // namespace kestrum::demo
