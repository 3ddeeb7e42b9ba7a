/*
 * Turns rows of typed cells into aligned text, CSV or JSON. TableWriter prints rows as they come:
 * its constructor writes the heading of text and CSV, add() writes a row, and end() closes the
 * JSON array, so it must be called last. Text needs its column widths before the first line, so
 * the rows pass through ColumnWidths first and through the writer after; WriteTable does both for
 * a table held in memory.
 */
#include "app/cli/output_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kestrum::app::cli {

namespace {

// The ordered form keeps the keys in column order. A row may not be longer than the columns, whose
// names are indexed by cell.
nlohmann::ordered_json JsonObject(const std::vector<std::string>& columns, const std::vector<Cell>& row) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const Cell& cell = row[i];
        if (const auto* n = std::get_if<long>(&cell)) {
            object[columns[i]] = *n;
        } else if (const auto* b = std::get_if<bool>(&cell)) {
            object[columns[i]] = *b;
        } else if (const auto* s = std::get_if<std::string>(&cell)) {
            object[columns[i]] = *s;
        } else {
            object[columns[i]] = nullptr;
        }
    }
    return object;
}

}  // namespace

std::string CsvField(const std::string& text) {
    // Spaces at either end also call for quotes. The test for empty text comes first because
    // front() and back() need a character.
    if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside is doubled: say "hi" becomes "say ""hi""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteTable(std::ostream& out, const Table& table, OutputFormat format) {
    std::vector<std::size_t> widths;
    if (format == OutputFormat::Text) {
        ColumnWidths measured(table.columns);
        for (const auto& row : table.rows) measured.add(row);
        widths = measured.widths();
    }
    TableWriter writer(out, table.columns, format, std::move(widths));
    for (const auto& row : table.rows) writer.add(row);
    writer.end();
}

ColumnWidths::ColumnWidths(const std::vector<std::string>& columns) {
    for (const auto& c : columns) widths_.push_back(DisplayWidth(c));
}

void ColumnWidths::add(const std::vector<Cell>& row) {
    for (std::size_t i = 0; i < row.size() && i < widths_.size(); ++i) {
        widths_[i] = std::max(widths_[i], DisplayWidth(CellText(row[i])));
    }
}

TableWriter::TableWriter(std::ostream& out, std::vector<std::string> columns, OutputFormat format,
                         std::vector<std::size_t> widths)
    : out_(out), columns_(std::move(columns)), format_(format), widths_(std::move(widths)) {
    // CSV and JSON pass no widths; the resize gives every column an entry, so the next line can
    // index them and raise each to its heading's width.
    widths_.resize(columns_.size(), 0);
    for (std::size_t i = 0; i < columns_.size(); ++i) widths_[i] = std::max(widths_[i], DisplayWidth(columns_[i]));
    if (format_ == OutputFormat::Text) textLine(columns_, std::vector<bool>(columns_.size(), false));
    if (format_ == OutputFormat::Csv) csvLine(columns_);
}

void TableWriter::add(const std::vector<Cell>& row) {
    if (format_ == OutputFormat::Json) {
        // The object one level into the array, as the whole array's dump
        // indents it. Texts are UTF-8 already; a stray byte is replaced
        // rather than ending the output half written.
        const std::string dumped =
            JsonObject(columns_, row).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        // The comma goes before a later row, so none is left hanging after the last one, whichever
        // that proves to be.
        std::string indented = any_ ? ",\n  " : "[\n  ";
        for (const char c : dumped) {
            indented += c;
            if (c == '\n') indented += "  ";
        }
        out_ << indented;
    } else {
        std::vector<std::string> cells;
        std::vector<bool> right;
        for (const Cell& cell : row) {
            cells.push_back(CellText(cell));
            // Numbers are set to the right in text; yes/no, strings and empty cells to the left.
            right.push_back(std::holds_alternative<long>(cell));
        }
        if (format_ == OutputFormat::Text) {
            textLine(cells, right);
        } else {
            csvLine(cells);
        }
    }
    any_ = true;
}

void TableWriter::end() {
    // With no rows the opening bracket was never written, so both are written here.
    if (format_ == OutputFormat::Json) out_ << (any_ ? "\n]\n" : "[]\n");
}

void TableWriter::textLine(const std::vector<std::string>& cells, const std::vector<bool>& right) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t width = DisplayWidth(cells[i]);
        // A cell wider than its column gets no padding: the unsigned subtraction would otherwise
        // wrap to a huge length. With width 6, "42" gets 4 spaces.
        const std::string pad(i < widths_.size() && widths_[i] > width ? widths_[i] - width : 0, ' ');
        const bool last = i + 1 == cells.size();
        text += right[i] ? pad + cells[i] : cells[i] + (last ? "" : pad);
        if (!last) text += "  ";
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out_ << text << '\n';
}

void TableWriter::csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + CsvField(cells[i]);
    out_ << line << "\r\n";
}

std::string CellText(const Cell& cell) {
    if (const auto* n = std::get_if<long>(&cell)) return std::to_string(*n);
    if (const auto* b = std::get_if<bool>(&cell)) return *b ? "yes" : "no";
    if (const auto* s = std::get_if<std::string>(&cell)) return *s;
    return "";
}

std::size_t DisplayWidth(const std::string& utf8) {
    std::size_t n = 0;
    // Counts the bytes that do not continue a UTF-8 character: é is C3 A9, and A9 & C0 is 80, so
    // it counts as 1. A double-width character counts as 1 too.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace kestrum::app::cli
