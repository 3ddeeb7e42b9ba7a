// The names the command line gives to what a user record holds: the
// numeric fields and switches of the field table by their names, single
// flags A1-D8 and whole rows A-D, and the texts and dates a listing shows
// besides. Names are matched without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/backend.h"
#include "massedit/numeric_change.h"
#include "userbase/field_table.h"

namespace kestrum::app::cli {

struct NumberName {
    std::string_view name;
    const massedit::NumericField* field;
};

struct SwitchName {
    std::string_view name;
    userbase::AttributeSwitch sw;
};

// A flag of a row (bit 0-7), or the whole row (console::kAllBits).
struct FlagName {
    char letter;  // 'A'-'D'
    int bit;
};

// In the field table's order.
std::span<const NumberName> NumberNames();
std::span<const SwitchName> SwitchNames();
// "credits pending security ...": the names of the table's numbers (or
// switches), for a help text that must name them all.
std::string NamesText(userbase::EditKind kind, std::string_view separator = " ");

const massedit::NumericField* FindNumber(std::string_view name);
std::optional<userbase::AttributeSwitch> FindSwitch(std::string_view name);
// "A3" gives one flag, "A" the row; anything else nothing.
std::optional<FlagName> FindFlag(std::string_view name);
// "A3", or "A" for a row.
std::string FlagNameText(const FlagName& flag);

bool SameName(std::string_view a, std::string_view b);

// ---- reading a record's 1016 bytes --------------------------------------------

// (The numbers, switches and flags as stored: userbase::NumberIn, SwitchIn
// and FlagIn.) A row's eight flags as "1-3-----": the flag's number where
// it is on.
std::string FlagRowIn(const std::uint8_t* record, char letter);
// A text field as stored (code page 437).
std::string StoredText(const std::uint8_t* record, const userbase::RecordField& field);
// The age by the menus' rule; nothing when the birth date is not one.
std::optional<long> AgeIn(const std::uint8_t* record, const host::Date& today);
// The last call's date with the century brought in as for ages; nothing
// when the characters are not a date.
std::optional<host::Date> LastCallIn(const std::uint8_t* record, const host::Date& today);

// 20250101 for 2025-01-01: dates compared as numbers.
long DateNumber(const host::Date& date);
// "2025-01-01"
std::string IsoDate(const host::Date& date);
// A date YYYY-MM-DD that exists; nothing otherwise.
std::optional<host::Date> ParseIsoDate(std::string_view text);

// Code page 437 bytes as UTF-8 (byte 0 a space).
std::string Utf8(std::string_view cp437);

}  // namespace kestrum::app::cli
