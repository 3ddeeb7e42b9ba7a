/*
 * Translates between what is typed on the command line and what a user record holds. The number
 * and switch tables are filtered at compile time from userbase's list of editable fields, so a
 * field added there can be found here by name. Flags are parsed from their letter and digit
 * instead. Dates go in and out as ISO text, and Utf8 converts stored CP437 for display.
 */
#include "app/cli/user_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/ui/widgets.h"
#include "host/cp437.h"
#include "massedit/criterion.h"

namespace kestrum::app::cli {

namespace {

using userbase::EditKind;

// Runs at compile time to size the arrays below. They are filled by the same test on kind, so n
// cannot pass the end.
constexpr std::size_t Count(EditKind kind) {
    return static_cast<std::size_t>(std::count_if(userbase::kEditableFields.begin(), userbase::kEditableFields.end(),
                                                  [kind](const auto& f) { return f.kind == kind; }));
}

constexpr auto kNumbers = [] {
    std::array<NumberName, Count(EditKind::Number)> names{};
    std::size_t n = 0;
    for (const auto& f : userbase::kEditableFields) {
        if (f.kind == EditKind::Number) names[n++] = {f.name, &f.number};
    }
    return names;
}();

constexpr auto kSwitches = [] {
    std::array<SwitchName, Count(EditKind::Switch)> names{};
    std::size_t n = 0;
    for (const auto& f : userbase::kEditableFields) {
        if (f.kind == EditKind::Switch) names[n++] = {f.name, f.sw};
    }
    return names;
}();

// ASCII letters only, whatever the locale; other bytes are compared as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

// The separator goes between names, not at the ends; with no field of this kind the text is empty.
std::string NamesText(userbase::EditKind kind, std::string_view separator) {
    std::string text;
    for (const auto& f : userbase::kEditableFields) {
        if (f.kind != kind) continue;
        if (!text.empty()) text += separator;
        text += f.name;
    }
    return text;
}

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

// "b3" gives row B, bit 2, since the digits count from 1 and the bits from 0. A letter alone means
// the whole row, marked by kAllBits. "B9" gives nothing.
std::optional<FlagName> FindFlag(std::string_view name) {
    if (name.empty() || name.size() > 2) return std::nullopt;
    const char letter = Upper(name[0]);
    if (letter < 'A' || letter >= static_cast<char>('A' + userbase::kFlagOffsets.size())) return std::nullopt;
    if (name.size() == 1) return FlagName{letter, console::kAllBits};
    if (name[1] < '1' || name[1] > '8') return std::nullopt;
    return FlagName{letter, name[1] - '1'};
}

// The reverse of FindFlag: row B with bit 2 gives "B3", with kAllBits "B".
std::string FlagNameText(const FlagName& flag) {
    std::string text(1, flag.letter);
    if (flag.bit != console::kAllBits) text += static_cast<char>('1' + flag.bit);
    return text;
}

std::string FlagRowIn(const std::uint8_t* record, char letter) {
    std::string row;
    // Eight characters in all cases: with bits 0 and 2 set the row reads "1-3-----".
    for (int bit = 0; bit < 8; ++bit) row += userbase::FlagIn(record, letter, bit) ? static_cast<char>('1' + bit) : '-';
    return row;
}

// A copy that may outlive the record, still in its stored characters; pass it through Utf8 before
// printing.
std::string StoredText(const std::uint8_t* record, const userbase::RecordField& field) {
    return std::string(userbase::TextOf(record, field));
}

std::optional<long> AgeIn(const std::uint8_t* record, const host::Date& today) {
    return massedit::AgeOf(massedit::RecordInMemory(record), today);
}

std::optional<host::Date> LastCallIn(const std::uint8_t* record, const host::Date& today) {
    return massedit::LastCallOf(massedit::RecordInMemory(record), today);
}

long DateNumber(const host::Date& date) { return massedit::DateNumber(date); }

std::string IsoDate(const host::Date& date) {
    char text[16];
    // The remainders hold the text to ten characters, well within the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
    return text;
}

std::optional<host::Date> ParseIsoDate(std::string_view text) {
    // The size is settled first, so the indexing below stays inside the text.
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
    // The month is checked before DaysIn is called, so month 13 never reaches it. 2023-02-29 is
    // refused here, as that February has 28 days.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > massedit::DaysIn(parts[1], parts[0])) {
        return std::nullopt;
    }
    // The parts were read as year, month, day, but host::Date takes month, day, year: 2026-06-15
    // becomes {6, 15, 2026}.
    return host::Date{parts[1], parts[2], parts[0]};
}

std::string Utf8(std::string_view cp437) {
    std::string out;
    // char may be signed, so the cast keeps byte 0x81 at 129 instead of a negative number. One
    // byte can become several: 0x81 turns into C3 BC.
    for (char c : cp437) out += host::Cp437ToUtf8(static_cast<std::uint8_t>(c));
    return out;
}

}  // namespace kestrum::app::cli
