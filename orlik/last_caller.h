// One record of LASTCALL.BBS, today's callers (118 bytes): the line, the
// caller's name, handle and city, the speed, the caller's call count, the
// log-on and log-off times and the hidden mark (bit 0 of the last byte).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kestrum::orlik {

constexpr std::size_t kLastCallSize = 118;

struct LastCaller {
    std::uint8_t line = 1;
    std::string name;    // 35 places
    std::string handle;  // 35
    std::string city;    // 25
    std::uint16_t baud = 0;
    std::uint32_t calls = 0;
    std::string logOn;   // HH:MM, 5 places
    std::string logOff;
    bool hidden = false;

    bool operator==(const LastCaller&) const = default;
};

LastCaller DecodeLastCaller(std::span<const std::uint8_t, kLastCallSize> record);

// Writes `caller` over `record`: each field that differs from what the
// record holds is written whole (a text's unused places zeroed); a field
// that is the same keeps its bytes, and of the last byte only bit 0 is
// the caller's.
void ApplyLastCaller(std::span<std::uint8_t, kLastCallSize> record, const LastCaller& caller);

}  // namespace kestrum::orlik
