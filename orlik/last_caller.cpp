/*
 * Turns a raw 118-byte caller record into a struct and lays an edited struct back over such a
 * record. Both directions share one set of offsets. The writer compares with the bytes already
 * there, so it needs the old record, or a zeroed one for a new caller, to start from.
 */
#include "orlik/last_caller.h"

#include "orlik/stored_fields.h"

namespace kestrum::orlik {

namespace {

namespace at {
// A text takes a length byte and its places, so the name at 1 with 35 places ends where the handle
// starts: 1 + 1 + 35 = 37.
constexpr std::size_t line = 0, name = 1, handle = 37, city = 73, baud = 99, calls = 101, logOn = 105, logOff = 111,
                      attribute = 117;
}

void PutTextIfChanged(std::span<std::uint8_t> record, std::size_t offset, std::size_t places, const std::string& text) {
    // Equal text is skipped because a rewrite would zero leftover bytes behind it.
    if (TextAt(record, offset, places) != text) PutText(record, offset, places, text);
}

}  // namespace

LastCaller DecodeLastCaller(std::span<const std::uint8_t, kLastCallSize> record) {
    LastCaller c;
    c.line = record[at::line];
    c.name = TextAt(record, at::name, 35);
    c.handle = TextAt(record, at::handle, 35);
    c.city = TextAt(record, at::city, 25);
    c.baud = WordAt(record, at::baud);
    c.calls = LongAt(record, at::calls);
    c.logOn = TextAt(record, at::logOn, 5);
    c.logOff = TextAt(record, at::logOff, 5);
    c.hidden = (record[at::attribute] & 1) != 0;
    return c;
}

void ApplyLastCaller(std::span<std::uint8_t, kLastCallSize> record, const LastCaller& caller) {
    record[at::line] = caller.line;
    PutTextIfChanged(record, at::name, 35, caller.name);
    PutTextIfChanged(record, at::handle, 35, caller.handle);
    PutTextIfChanged(record, at::city, 25, caller.city);
    PutWord(record, at::baud, caller.baud);
    PutLong(record, at::calls, caller.calls);
    PutTextIfChanged(record, at::logOn, 5, caller.logOn);
    PutTextIfChanged(record, at::logOff, 5, caller.logOff);
    record[at::attribute] = static_cast<std::uint8_t>((record[at::attribute] & ~1u) | (caller.hidden ? 1u : 0u));
}

}  // namespace kestrum::orlik
