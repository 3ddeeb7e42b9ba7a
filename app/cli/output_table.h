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

// A cell as aligned text shows it: the number, yes or no, the text.
std::string CellText(const Cell& cell);
// Columns on a terminal: one per code point (each CP437 glyph is one).
std::size_t DisplayWidth(const std::string& utf8);

}  // namespace kestrum::app::cli
