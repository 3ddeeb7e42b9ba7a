/*
 * Resolves the names used on the command line to places in a user record, and decodes what is
 * stored there. The tables and FindFlag do the first; the readers then work on the raw bytes at
 * fixed offsets without checking a length, so callers must pass a whole record. Names and dates
 * that do not fit come back as nothing rather than as an error, and the caller decides what that
 * means. Dates read from a record and dates typed by the user meet as host::Date, which DateNumber
 * makes comparable.
 */
#include "app/cli/user_fields.h"

#include <array>
#include <cstdio>

#include "console/ui/widgets.h"
#include "host/cp437.h"
#include "massedit/age_rule.h"

namespace kestrum::app::cli {

namespace {

namespace N = massedit::Numbers;
namespace S = userbase::Switches;
namespace R = userbase::UserRecord;

// Offset and width stay with the massedit fields these entries point to.
constexpr NumberName kNumbers[] = {
    {"credits", &N::credits},           {"pending", &N::pending},   {"security", &N::security},
    {"screen-length", &N::screenLength}, {"group", &N::group},       {"language", &N::language},
    {"last-dob-check", &N::lastDobCheck},
};

// The field menu's order.
constexpr SwitchName kSwitches[] = {
    {"deleted", S::deleted},
    {"clear-screen", S::clearScreen},
    {"page-pause", S::morePrompt},
    {"ansi", S::ansi},
    {"no-kill", S::noKill},
    {"xfer-priority", S::transferPriority},
    {"full-screen-editor", S::fullScreenEditor},
    {"quiet", S::quiet},
    {"hot-keys", S::hotKeys},
    {"avatar", S::avatar},
    {"full-screen-viewer", S::fullScreenViewer},
    {"hidden", S::hidden},
    {"page-priority", S::pagePriority},
    {"no-echo", S::noEcho},
    {"guest", S::guest},
    {"post-bill", S::postBilling},
};

// Changes ASCII letters only, whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<int> TwoDigits(const std::uint8_t* at) {
    if (at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9') return std::nullopt;
    return (at[0] - '0') * 10 + (at[1] - '0');
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table; both callers test it first.
int DaysIn(int month, int year) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

std::span<const NumberName> NumberNames() { return kNumbers; }
std::span<const SwitchName> SwitchNames() { return kSwitches; }

const massedit::NumericField* FindNumber(std::string_view name) {
    for (const auto& n : kNumbers) {
        if (SameName(n.name, name)) return n.field;
    }
    return nullptr;
}

std::optional<userbase::AttributeSwitch> FindSwitch(std::string_view name) {
    for (const auto& s : kSwitches) {
        if (SameName(s.name, name)) return s.sw;
    }
    return std::nullopt;
}

std::optional<FlagName> FindFlag(std::string_view name) {
    if (name.empty() || name.size() > 2) return std::nullopt;
    const char letter = Upper(name[0]);
    if (letter < 'A' || letter > 'D') return std::nullopt;
    if (name.size() == 1) return FlagName{letter, console::kAllBits};
    if (name[1] < '1' || name[1] > '8') return std::nullopt;
    // "a3" gives letter A and bit 2: names count from 1, bits from 0.
    return FlagName{letter, name[1] - '1'};
}

std::string FlagNameText(const FlagName& flag) {
    std::string text(1, flag.letter);
    if (flag.bit != console::kAllBits) text += static_cast<char>('1' + flag.bit);
    return text;
}

long NumberIn(const std::uint8_t* record, const massedit::NumericField& field) {
    std::uint32_t value = 0;
    // The lowest byte is stored first, so the loop runs from the last byte down: 10 27 (hex)
    // becomes 2710, which is 10000.
    for (int i = field.bytes - 1; i >= 0; --i) value = value << 8 | record[field.offset + i];
    // Four bytes are read as signed, so FF FF FF FF is -1, while a two-byte FF FF stays 65535.
    if (field.bytes == 4) return static_cast<std::int32_t>(value);
    return static_cast<long>(value);
}

bool SwitchIn(const std::uint8_t* record, const userbase::AttributeSwitch& sw) {
    return (record[sw.offset] & sw.mask) != 0;
}

// `letter` must be 'A' to 'D' and `bit` 0 to 7, since both index tables unchecked; a whole row
// goes through FlagRowIn.
bool FlagIn(const std::uint8_t* record, char letter, int bit) {
    const int offset = userbase::kFlagOffsets[static_cast<std::size_t>(letter - 'A')];
    return (record[offset] & userbase::kBitMasks[static_cast<std::size_t>(bit)]) != 0;
}

std::string FlagRowIn(const std::uint8_t* record, char letter) {
    std::string row;
    for (int bit = 0; bit < 8; ++bit) row += FlagIn(record, letter, bit) ? static_cast<char>('1' + bit) : '-';
    return row;
}

std::string StoredText(const std::uint8_t* record, int offset, int capacity) {
    // The first byte is the length. It is capped, so a stored 200 in a field of 35 gives 35
    // characters and does not run into the next field.
    const int length = std::min<int>(record[offset], capacity);
    return std::string(reinterpret_cast<const char*>(record + offset + 1), static_cast<std::size_t>(length));
}

std::optional<long> AgeIn(const std::uint8_t* record, const host::Date& today) {
    const auto* date = reinterpret_cast<const char*>(record + R::birthDate);
    // Only characters 0-1 and 6-7 are passed on; those between them have no effect on the age.
    return massedit::AgeOn(std::string_view(date, 2), std::string_view(date + 6, 2), today);
}

std::optional<host::Date> LastCallIn(const std::uint8_t* record, const host::Date& today) {
    const std::uint8_t* date = record + R::lastDate;
    const auto month = TwoDigits(date);
    const auto day = TwoDigits(date + 3);
    const auto year = TwoDigits(date + 6);
    if (!month || !day || !year || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    // The century has to be settled before the day is checked, because February 29 exists in 2000
    // but not in 2001.
    host::Date d{*month, *day, massedit::FullYear(*year, today)};
    if (*day > DaysIn(*month, d.year)) return std::nullopt;
    return d;
}

// Year, month and day in falling weight keep the order of dates: 20241231 is below 20250101.
long DateNumber(const host::Date& date) { return date.year * 10000L + date.month * 100L + date.day; }

std::string IsoDate(const host::Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
    return text;
}

std::optional<host::Date> ParseIsoDate(std::string_view text) {
    // Fixes the length, so the positions read below are all inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    // The month is tested before DaysIn uses it as an index.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > DaysIn(parts[1], parts[0])) return std::nullopt;
    return host::Date{parts[1], parts[2], parts[0]};
}

std::string Utf8(std::string_view cp437) {
    std::string out;
    // Through uint8_t, since a plain char may be negative for bytes above 127.
    for (char c : cp437) out += host::Cp437ToUtf8(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace kestrum::app::cli
