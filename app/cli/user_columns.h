// The columns a user listing can show (`users --fields`): the record number
// always first (counted from 0, as KESTRUM.LOG counts), then any of the
// names below, in the order asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/output_table.h"
#include "host/backend.h"

namespace kestrum::app::cli {

struct UserColumn {
    std::string name;
    std::function<Cell(const std::uint8_t* record, const host::Date& today)> value;
};

// name, handle, location, birth-date, security, age, lastcall, the numeric
// fields, the switches, the flags A1-D8 and the rows A-D.
std::optional<UserColumn> FindColumn(const std::string& name);
std::vector<std::string> ColumnNames();

// "name,security" as columns; an unknown name is a CommandFailure (2).
std::vector<UserColumn> ColumnsOf(const std::string& list);

// The user's name as a cell (UTF-8).
Cell NameCell(const std::uint8_t* record);

// A date as a record stores it, eight characters MM-DD-YY, as every listing
// prints one, whatever the form: YYYY-MM-DD, the century brought in as for
// ages (a two-digit year not after today's is this century's). Characters
// that are no date that exists (02-30-90, a month 13, blanks) stay as
// stored (UTF-8), so that they are never taken for a date.
Cell DateCell(std::string_view stored, const host::Date& today);

}  // namespace kestrum::app::cli
