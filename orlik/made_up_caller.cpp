/*
 * Invents a caller to follow the last one in the list, and does the clock sums for it. The date
 * and the list's length make the seed, each pick moves the seed on, and the times start from the
 * last caller's log-off. No clock or random source is read, so the same list and date give the
 * same caller, and reordering the picks changes who comes out.
 */
#include "orlik/made_up_caller.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "orlik/entry_field.h"

namespace kestrum::orlik {

namespace {

constexpr std::array<std::string_view, 16> kFirstNames{
    "Alan", "Brenda", "Carl", "Dianne", "Eddie", "Fiona", "Gary", "Helen",
    "Ian", "Julie", "Kevin", "Linda", "Martin", "Nora", "Owen", "Paula"};
constexpr std::array<std::string_view, 16> kLastNames{
    "Archer", "Baxter", "Cole", "Dunn", "Ellis", "Fraser", "Grant", "Hughes",
    "Irwin", "Jarvis", "Keane", "Lowe", "Marsh", "Nash", "Oakley", "Pryce"};
constexpr std::array<std::string_view, 12> kCities{
    "Leeds, UK", "Toronto, ON", "Perth, WA", "Austin, TX", "Dublin, IE", "Hobart, TAS",
    "Denver, CO", "Cardiff, UK", "Ottawa, ON", "Tampa, FL", "Darwin, NT", "York, UK"};
constexpr std::array<std::uint16_t, 6> kSpeeds{2400, 9600, 14400, 19200, 28800, 33600};

// A small mixing step, so that neighbouring days and list lengths pick
// unrelated entries.
std::uint32_t Mixed(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

template <typename List>
auto Pick(const List& list, std::uint32_t& seed) {
    // The 1 matters: Mixed(0) is 0, so a zero seed would stay there. `list` must not be empty,
    // since its size is the divisor.
    seed = Mixed(seed + 1);
    return list[seed % list.size()];
}

}  // namespace

std::string LaterTime(const std::string& time, int minutes) {
    if (!ValidTime(time)) return "";
    int total = ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0') + minutes;
    // Held within the day: 23:50 plus 30 is 1460 minutes, cut to 1439, which is 23:59.
    total = std::clamp(total, 0, 23 * 60 + 59);
    const int hours = total / 60;
    const int mins = total % 60;
    return std::string{static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
                       static_cast<char>('0' + mins / 10), static_cast<char>('0' + mins % 10)};
}

LastCaller MakeUpCaller(const std::vector<LastCaller>& today, const host::Date& date) {
    // 372 is 12 * 31, so each date has its own number, and the factor 131 leaves room for list
    // lengths 0 to 130 before the next day's seeds begin.
    std::uint32_t seed = static_cast<std::uint32_t>(date.year * 372 + date.month * 31 + date.day) * 131u +
                         static_cast<std::uint32_t>(today.size());
    LastCaller c;
    const std::string first(Pick(kFirstNames, seed));
    c.name = first + " " + std::string(Pick(kLastNames, seed));
    c.handle = first;
    c.city = std::string(Pick(kCities, seed));
    c.baud = Pick(kSpeeds, seed);
    c.calls = 1 + Mixed(seed) % 250;
    c.line = today.empty() ? 1 : today.back().line;
    const std::string after = today.empty() ? "" : LaterTime(today.back().logOff, 2 + static_cast<int>(seed % 9));
    // 08:00 also serves when the last log-off is no valid time, for LaterTime then gives an empty
    // string.
    c.logOn = after.empty() ? "08:00" : after;
    // A stay of 5 to 44 minutes, less near midnight, where LaterTime stops.
    c.logOff = LaterTime(c.logOn, 5 + static_cast<int>(Mixed(seed + 7) % 40));
    return c;
}

}  // namespace kestrum::orlik
