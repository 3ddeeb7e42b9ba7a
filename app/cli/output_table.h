// What a subcommand prints, as a table of named columns, in the three forms
// it can be asked for: aligned plain text for a person, CSV for a
// spreadsheet (RFC 4180, a header row, CR LF line ends) and JSON for jq (an
// array of objects, one per row, keys in column order). Texts are UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace kestrum::app::cli {

enum class OutputFormat { Text, Csv, Json };

// Nothing (JSON null, an empty CSV field), a number, yes or no, a text.
using Cell = std::variant<std::monostate, long, bool, std::string>;

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Cell>> rows;
};

void WriteTable(std::ostream& out, const Table& table, OutputFormat format);

// One CSV field, quoted where it must be.
std::string CsvField(const std::string& text);

}  // namespace kestrum::app::cli
