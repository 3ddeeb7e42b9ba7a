/*
 * Pairs each column name with a function that makes a Cell from a raw record and today's date. The
 * table is built on the first lookup and then shared, and names are matched without regard to
 * ASCII case. A --fields list is cut at its commas and each name looked up in turn; the resulting
 * columns hold no record data, so one set can be used for any number of records.
 */
#include "app/cli/user_columns.h"

#include "app/cli/exit_status.h"
#include "app/cli/user_fields.h"
#include "console/ui/widgets.h"
#include "massedit/criterion.h"
#include "userbase/field_table.h"

namespace kestrum::app::cli {

namespace {

namespace L = userbase::RecordLayout;

Cell TextCell(const std::uint8_t* record, const userbase::RecordField& field) { return Utf8(StoredText(record, field)); }

// A date's eight characters whatever its length byte says, as the menus
// read them.
std::string_view DateCharacters(const std::uint8_t* record, const userbase::RecordField& field) {
    // The view points into the record's own bytes, so it must not outlive them.
    return {reinterpret_cast<const char*>(record + field.characters()), static_cast<std::size_t>(field.places())};
}

// The order here is the order ColumnNames gives. FindColumn stops at the first match, so if two
// entries shared a name the earlier one would win.
std::vector<UserColumn> AllColumns() {
    std::vector<UserColumn> columns{
        {"name", [](const std::uint8_t* r, const host::Date&) { return NameCell(r); }},
        {"handle", [](const std::uint8_t* r, const host::Date&) { return TextCell(r, L::handle); }},
        {"location", [](const std::uint8_t* r, const host::Date&) { return TextCell(r, L::location); }},
        {"birth-date", [](const std::uint8_t* r, const host::Date& today) {
             return DateCell(DateCharacters(r, L::birthDate), today);
         }},
        {"age", [](const std::uint8_t* r, const host::Date& today) {
             // A record without an age gives an empty cell, not a 0 that could be taken for one.
             const auto age = AgeIn(r, today);
             return age ? Cell(*age) : Cell();
         }},
        {"lastcall", [](const std::uint8_t* r, const host::Date& today) {
             return DateCell(DateCharacters(r, L::lastDate), today);
         }},
    };
    for (const NumberName& n : NumberNames()) {
        // The pointer is captured by value and leads into a constant table, so the column can
        // outlive this loop.
        const massedit::NumericField* field = n.field;
        columns.push_back({std::string(n.name), [field](const std::uint8_t* r, const host::Date&) {
                               return Cell(userbase::NumberIn(r, *field));
                           }});
    }
    for (const SwitchName& s : SwitchNames()) {
        const userbase::AttributeSwitch sw = s.sw;
        columns.push_back(
            {std::string(s.name), [sw](const std::uint8_t* r, const host::Date&) { return Cell(userbase::SwitchIn(r, sw)); }});
    }
    for (std::size_t row = 0; row < userbase::kFlagOffsets.size(); ++row) {
        // Row 1 is B: it adds the column "B" for the whole row, then "B1" to "B8" for bits 0 to 7.
        const char letter = static_cast<char>('A' + row);
        columns.push_back({std::string(1, letter),
                           [letter](const std::uint8_t* r, const host::Date&) { return Cell(FlagRowIn(r, letter)); }});
        for (int bit = 0; bit < 8; ++bit) {
            columns.push_back({FlagNameText({letter, bit}), [letter, bit](const std::uint8_t* r, const host::Date&) {
                                   return Cell(userbase::FlagIn(r, letter, bit));
                               }});
        }
    }
    return columns;
}

const std::vector<UserColumn>& Columns() {
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which other files' globals are set up.
    static const std::vector<UserColumn> columns = AllColumns();
    return columns;
}

}  // namespace

Cell NameCell(const std::uint8_t* record) { return TextCell(record, L::name); }

Cell DateCell(std::string_view stored, const host::Date& today) {
    // Read by the one rule --where lastcall compares with: the eight
    // characters as the bytes of a record whose date is at its start.
    std::optional<host::Date> date;
    // DateIn gets a bare pointer with no length, so a shorter text must not reach it.
    if (stored.size() == 8) {
        date = massedit::DateIn(massedit::RecordInMemory(reinterpret_cast<const std::uint8_t*>(stored.data())), 0, today);
    }
    return date ? Cell(IsoDate(*date)) : Cell(Utf8(stored));
}

std::optional<UserColumn> FindColumn(const std::string& name) {
    for (const auto& c : Columns()) {
        if (SameName(c.name, name)) return c;
    }
    return std::nullopt;
}

std::vector<std::string> ColumnNames() {
    std::vector<std::string> names;
    for (const auto& c : Columns()) names.push_back(c.name);
    return names;
}

std::vector<UserColumn> ColumnsOf(const std::string& list) {
    std::vector<UserColumn> columns;
    std::size_t start = 0;
    // The <= matters: after a trailing comma start equals the size, and one more pass looks up an
    // empty name instead of dropping it. An empty list does the same.
    while (start <= list.size()) {
        // After the last name find gives npos, which min brings down to the size. For "name,age"
        // start goes 0, 5, 9, and 9 is past the size of 8.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const auto column = FindColumn(name);
        if (!column) {
            throw CommandFailure{kBadCommandLine, "--fields: unknown field \"" + name +
                                                      "\" (name, handle, location, birth-date, age, lastcall, "
                                                      "credits, security, ..., a switch, A1-D8, A-D)"};
        }
        columns.push_back(*column);
        start = comma + 1;
    }
    return columns;
}

}  // namespace kestrum::app::cli
