#include "app/cli/output_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kestrum::app::cli {

namespace {

void WriteText(std::ostream& out, const Table& table) {
    std::vector<std::size_t> widths;
    for (const auto& c : table.columns) widths.push_back(DisplayWidth(c));
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(CellText(row[i])));
    }
    auto line = [&](const std::vector<std::string>& cells, const std::vector<bool>& right) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string pad(widths[i] - DisplayWidth(cells[i]), ' ');
            const bool last = i + 1 == cells.size();
            text += right[i] ? pad + cells[i] : cells[i] + (last ? "" : pad);
            if (!last) text += "  ";
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << '\n';
    };
    line(table.columns, std::vector<bool>(table.columns.size(), false));
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        std::vector<bool> right;
        for (const auto& cell : row) {
            cells.push_back(CellText(cell));
            right.push_back(std::holds_alternative<long>(cell));
        }
        line(cells, right);
    }
}

void WriteCsv(std::ostream& out, const Table& table) {
    auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) out << (i ? "," : "") << CsvField(cells[i]);
        out << "\r\n";
    };
    line(table.columns);
    for (const auto& row : table.rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(CellText(cell));
        line(cells);
    }
}

void WriteJson(std::ostream& out, const Table& table) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const auto& row : table.rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Cell& cell = row[i];
            if (const auto* n = std::get_if<long>(&cell)) {
                object[table.columns[i]] = *n;
            } else if (const auto* b = std::get_if<bool>(&cell)) {
                object[table.columns[i]] = *b;
            } else if (const auto* s = std::get_if<std::string>(&cell)) {
                object[table.columns[i]] = *s;
            } else {
                object[table.columns[i]] = nullptr;
            }
        }
        rows.push_back(std::move(object));
    }
    // Texts are UTF-8 already; a stray byte is replaced rather than ending
    // the output half written.
    out << rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos && (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void WriteTable(std::ostream& out, const Table& table, OutputFormat format) {
    switch (format) {
        case OutputFormat::Text: WriteText(out, table); break;
        case OutputFormat::Csv: WriteCsv(out, table); break;
        case OutputFormat::Json: WriteJson(out, table); break;
    }
}

std::string CellText(const Cell& cell) {
    if (const auto* n = std::get_if<long>(&cell)) return std::to_string(*n);
    if (const auto* b = std::get_if<bool>(&cell)) return *b ? "yes" : "no";
    if (const auto* s = std::get_if<std::string>(&cell)) return *s;
    return "";
}

std::size_t DisplayWidth(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace kestrum::app::cli
