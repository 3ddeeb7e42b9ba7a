/*
 * Reads a node's time log into a TimeLog and answers the sums and the peak hour from its hourly
 * minutes.
 */
#include "orlik/time_log.h"

#include <algorithm>
#include <numeric>

#include "orlik/named_file.h"
#include "orlik/stored_fields.h"

namespace kestrum::orlik {

// The 0ul start makes the sum run in unsigned long; 24 full words reach 1,572,840, far beyond 16
// bits.
unsigned long TimeLog::totalMinutes() const {
    return std::accumulate(busyPerHour.begin(), busyPerHour.end(), 0ul);
}

// On a tie max_element keeps the earliest hour, and a log of zeros gives hour 0.
int TimeLog::busiestHour() const {
    return static_cast<int>(std::max_element(busyPerHour.begin(), busyPerHour.end()) - busyPerHour.begin());
}

TimeLog DecodeTimeLog(std::span<const std::uint8_t, kTimeLogSize> bytes) {
    TimeLog log;
    log.startDate = TextAt(bytes, 0, 8);
    // 24 words fill bytes 9-56 and the 7 day words bytes 57-70, which ends the 71 bytes exactly.
    for (std::size_t h = 0; h < log.busyPerHour.size(); ++h) log.busyPerHour[h] = WordAt(bytes, 9 + 2 * h);
    for (std::size_t d = 0; d < log.busyPerDay.size(); ++d) log.busyPerDay[d] = WordAt(bytes, 57 + 2 * d);
    return log;
}

std::variant<TimeLog, std::string> ReadTimeLog(Kestrum& k, const std::string& folder) {
    NamedFile file(k, folder + "\\TIMELOG.BBS");
    if (!file.open(0)) return file.failure();
    // A longer file is accepted and only its first 71 bytes are read.
    if (file.size() < static_cast<long>(kTimeLogSize)) {
        return file.name() + " holds " + std::to_string(file.size()) + " bytes, not the " +
               std::to_string(kTimeLogSize) + " of a time log";
    }
    std::array<std::uint8_t, kTimeLogSize> bytes{};
    if (!file.readAt(0, bytes.data(), kTimeLogSize)) return file.failure();
    return DecodeTimeLog(bytes);
}

}  // namespace kestrum::orlik
