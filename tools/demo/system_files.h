// The smaller RemoteAccess files of an installation: SYSINFO.BBS,
// LASTCALL.BBS and a node's TIMELOG.BBS (the 2.50 layout).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::demo {

constexpr std::size_t kSysInfoSize = 168;
constexpr std::size_t kLastCallSize = 118;
constexpr std::size_t kTimeLogSize = 71;

struct SysInfoFixture {
    std::uint32_t totalCalls = 0;
    std::string lastCaller;  // string 35 at 4
    std::string lastHandle;  // string 35 at 40
};

struct LastCallFixture {
    std::uint8_t line = 1;
    std::string name;     // string 35 at 1
    std::string handle;   // string 35 at 37
    std::string city;     // string 25 at 73
    std::uint16_t baud = 14400;
    std::uint32_t calls = 0;
    std::string logOn = "00:00";   // at 105
    std::string logOff = "00:00";  // at 111
    bool hidden = false;           // bit 0 at 117
};

struct TimeLogFixture {
    std::string startDate = "01-01-96";  // at 0
    std::array<std::uint16_t, 24> busyPerHour{};  // at 9
    std::array<std::uint16_t, 7> busyPerDay{};    // at 57
};

std::vector<std::uint8_t> EncodeSysInfo(const SysInfoFixture& info);
std::vector<std::uint8_t> EncodeLastCalls(const std::vector<LastCallFixture>& calls);
std::vector<std::uint8_t> EncodeTimeLog(const TimeLogFixture& log);

}  // namespace kestrum::demo
