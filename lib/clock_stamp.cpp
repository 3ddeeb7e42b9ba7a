/*
 * Builds a time stamp from the back end's date and the system's local time.
 */
#include "lib/clock_stamp.h"

#include <cstdio>
#include <ctime>

namespace kestrum::lib {

std::string ClockStamp(Kestrum& k, const char* format) {
    const host::Date today = k.backend.today();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    // The remainders hold the year to four digits, month and day to two.
    std::snprintf(stamp, sizeof stamp, format, today.year % 10000, today.month % 100, today.day % 100, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return stamp;
}

}  // namespace kestrum::lib
