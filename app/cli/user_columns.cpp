/*
 * Gives each column name a function that reads one cell from a raw user record. AllColumns puts
 * the fixed columns first and then generates the rest from the number, switch and flag names, so
 * those stay in step with user_fields. FindColumn and ColumnsOf pick from that table, and a
 * listing then calls each picked column with the record and today's date.
 */
#include "app/cli/user_columns.h"

#include "app/cli/exit_status.h"
#include "app/cli/user_fields.h"
#include "console/ui/widgets.h"
#include "userbase/user_record.h"

namespace kestrum::app::cli {

namespace {

namespace R = userbase::UserRecord;

// `capacity` counts stored bytes; the conversion comes after the cut, so the UTF-8 text can be
// longer.
Cell TextCell(const std::uint8_t* record, int offset, int capacity) {
    return Utf8(StoredText(record, offset, capacity));
}

std::vector<UserColumn> AllColumns() {
    std::vector<UserColumn> columns{
        {"name", [](const std::uint8_t* r, const host::Date&) { return NameCell(r); }},
        {"handle", [](const std::uint8_t* r, const host::Date&) { return TextCell(r, R::handle, 35); }},
        {"location", [](const std::uint8_t* r, const host::Date&) { return TextCell(r, R::location, 25); }},
        {"birth-date", [](const std::uint8_t* r, const host::Date&) {
             // Eight fixed characters without a length byte, so TextCell does not fit; they are
             // shown even when they form no date.
             return Cell(Utf8(std::string(reinterpret_cast<const char*>(r + R::birthDate), 8)));
         }},
        {"age", [](const std::uint8_t* r, const host::Date& today) {
             const auto age = AgeIn(r, today);
             return age ? Cell(*age) : Cell();
         }},
        {"lastcall", [](const std::uint8_t* r, const host::Date& today) {
             const auto date = LastCallIn(r, today);
             return date ? Cell(IsoDate(*date)) : Cell();
         }},
    };
    for (const NumberName& n : NumberNames()) {
        // The pointer is captured by value, so the function does not depend on the loop variable.
        const massedit::NumericField* field = n.field;
        columns.push_back({std::string(n.name), [field](const std::uint8_t* r, const host::Date&) {
                               return Cell(NumberIn(r, *field));
                           }});
    }
    for (const SwitchName& s : SwitchNames()) {
        const userbase::AttributeSwitch sw = s.sw;
        columns.push_back(
            {std::string(s.name), [sw](const std::uint8_t* r, const host::Date&) { return Cell(SwitchIn(r, sw)); }});
    }
    // Each letter gives its row and then its eight flags (A, A1 to A8, B, ...): 4 x 9 = 36
    // columns.
    for (char letter = 'A'; letter <= 'D'; ++letter) {
        columns.push_back({std::string(1, letter),
                           [letter](const std::uint8_t* r, const host::Date&) { return Cell(FlagRowIn(r, letter)); }});
        for (int bit = 0; bit < 8; ++bit) {
            columns.push_back({FlagNameText({letter, bit}), [letter, bit](const std::uint8_t* r, const host::Date&) {
                                   return Cell(FlagIn(r, letter, bit));
                               }});
        }
    }
    return columns;
}

const std::vector<UserColumn>& Columns() {
    // Built on the first call and shared from then on.
    static const std::vector<UserColumn> columns = AllColumns();
    return columns;
}

}  // namespace

Cell NameCell(const std::uint8_t* record) { return TextCell(record, R::name, 35); }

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
    // With <= an empty list or a trailing comma still gives one empty name, which is refused: in
    // "name," the second round starts at 5, the size. Blanks are not trimmed either, so "name,
    // age" fails on " age".
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const auto column = FindColumn(name);
        if (!column) {
            throw CommandFailure{kBadCommandLine, "--fields: unknown field \"" + name +
                                                      "\" (name, handle, location, birth-date, age, lastcall, "
                                                      "credits, security, ..., a switch, A1-D8, A-D)"};
        }
        // A name given twice gives its column twice.
        columns.push_back(*column);
        start = comma + 1;
    }
    return columns;
}

}  // namespace kestrum::app::cli
