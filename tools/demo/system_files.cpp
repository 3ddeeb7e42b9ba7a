/*
 * Turns the fixture structs into byte images: a zero-filled vector of the fixed record size comes
 * first, then the Put helpers write each field at its offset. A text of capacity n takes n + 1
 * bytes because of its length byte. Bytes that no call writes stay zero, such as 76 to 167 of the
 * SYSINFO image.
 */
#include "tools/demo/system_files.h"

#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

std::vector<std::uint8_t> EncodeSysInfo(const SysInfoFixture& info) {
    std::vector<std::uint8_t> image(kSysInfoSize, 0);
    std::span<std::uint8_t> out(image);
    PutU32(out, 0, info.totalCalls);
    PutText(out, 4, 35, info.lastCaller, "lastCaller");
    PutText(out, 40, 35, info.lastHandle, "lastHandle");
    return image;
}

std::vector<std::uint8_t> EncodeLastCalls(const std::vector<LastCallFixture>& calls) {
    std::vector<std::uint8_t> image(calls.size() * kLastCallSize, 0);
    std::span<std::uint8_t> all(image);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const LastCallFixture& call = calls[i];
        // Narrowing to one record keeps the offsets below relative to it; record 1 starts at byte
        // 118.
        std::span<std::uint8_t> out = all.subspan(i * kLastCallSize, kLastCallSize);
        PutU8(out, 0, call.line);
        PutText(out, 1, 35, call.name, "name");
        PutText(out, 37, 35, call.handle, "handle");
        PutText(out, 73, 25, call.city, "city");
        PutU16(out, 99, call.baud);
        PutU32(out, 101, call.calls);
        PutText(out, 105, 5, call.logOn, "logOn");
        PutText(out, 111, 5, call.logOff, "logOff");
        PutU8(out, 117, call.hidden ? 1 : 0);
    }
    return image;
}

std::vector<std::uint8_t> EncodeTimeLog(const TimeLogFixture& log) {
    std::vector<std::uint8_t> image(kTimeLogSize, 0);
    std::span<std::uint8_t> out(image);
    PutText(out, 0, 8, log.startDate, "startDate");
    for (std::size_t h = 0; h < log.busyPerHour.size(); ++h) {
        // Two bytes an hour fill 9 to 56, right up to the first day at 57.
        PutU16(out, 9 + 2 * h, log.busyPerHour[h]);
    }
    for (std::size_t d = 0; d < log.busyPerDay.size(); ++d) {
        PutU16(out, 57 + 2 * d, log.busyPerDay[d]);
    }
    return image;
}

}  // namespace kestrum::demo
