// A node's TIMELOG.BBS in the RemoteAccess 2.50 layout: 71 bytes, the start
// date, the busy minutes of each hour of the day, those of each day of the
// week.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "lib/context.h"

namespace kestrum::orlik {

constexpr std::size_t kTimeLogSize = 71;

struct TimeLog {
    std::string startDate;                  // MM-DD-YY as stored
    std::array<std::uint16_t, 24> busyPerHour{};
    std::array<std::uint16_t, 7> busyPerDay{};

    unsigned long totalMinutes() const;
    // The first hour with the most minutes.
    int busiestHour() const;
};

TimeLog DecodeTimeLog(std::span<const std::uint8_t, kTimeLogSize> bytes);

// The time log in `folder` (joined with \TIMELOG.BBS), or what is wrong with
// it, naming the file.
std::variant<TimeLog, std::string> ReadTimeLog(Kestrum& k, const std::string& folder);

}  // namespace kestrum::orlik
