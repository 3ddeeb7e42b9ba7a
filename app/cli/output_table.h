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

// The widths aligned text gives a table's columns, measured a row at a
// time: the header's, widened by each row's cells.
class ColumnWidths {
public:
    explicit ColumnWidths(const std::vector<std::string>& columns);
    void add(const std::vector<Cell>& row);
    const std::vector<std::size_t>& widths() const { return widths_; }

private:
    std::vector<std::size_t> widths_;
};

// A table written a row at a time, in the bytes WriteTable gives the whole
// of it, for one too long to hold. Aligned text needs its columns' widths
// before the first row (ColumnWidths measures them, in a pass of its own);
// a cell wider than its column is written whole, its row pushed right.
class TableWriter {
public:
    TableWriter(std::ostream& out, std::vector<std::string> columns, OutputFormat format,
                std::vector<std::size_t> widths = {});
    void add(const std::vector<Cell>& row);
    // After the last row: what closes the table (JSON's bracket).
    void end();

private:
    void textLine(const std::vector<std::string>& cells, const std::vector<bool>& right);
    void csvLine(const std::vector<std::string>& cells);
    std::ostream& out_;
    std::vector<std::string> columns_;
    OutputFormat format_;
    std::vector<std::size_t> widths_;
    bool any_ = false;
};

// One CSV field, quoted where it must be.
std::string CsvField(const std::string& text);

// A cell as aligned text shows it: the number, yes or no, the text.
std::string CellText(const Cell& cell);
// Columns on a terminal: one per code point (each CP437 glyph is one).
std::size_t DisplayWidth(const std::string& utf8);

}  // namespace kestrum::app::cli
