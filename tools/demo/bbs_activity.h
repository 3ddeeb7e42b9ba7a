// A day of a busy BBS in RemoteAccess's own files: today's callers in
// LASTCALL.BBS, the system record with its total of calls, and each
// node's time log of busy minutes, all derived from the user base and the
// seed so that the same seed writes the same files.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/demo/system_files.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::demo {

// How many callers LASTCALL.BBS holds (fewer when the user base has fewer
// users to call).
constexpr std::size_t kCallersToday = 12;
// The days a time log has added up.
constexpr int kTimeLogDays = 30;

// Users spread over the base, by the clock from the small hours to the
// late evening, on lines 1 and 2, each with their call count and hidden
// mark.
std::vector<LastCallFixture> TodaysCallers(const std::vector<UserFixture>& users, std::uint64_t seed);

// The total of calls a little above the users' calls added up (users
// since deleted and purged called too), the last caller the day's last.
SysInfoFixture SystemRecord(const std::vector<UserFixture>& users, const std::vector<LastCallFixture>& callers);

// A month of one node's busy minutes: quiet in the small hours, a bump at
// lunchtime, busy from the evening to midnight; node 1 the busiest.
TimeLogFixture NodeTimeLog(std::uint64_t seed, int node);

}  // namespace kestrum::demo
