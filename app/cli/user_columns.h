// The columns a user listing can show (`users --fields`): the record number
// always first (counted from 0, as KESTRUM.LOG counts), then any of the
// names below, in the order asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

}  // namespace kestrum::app::cli
