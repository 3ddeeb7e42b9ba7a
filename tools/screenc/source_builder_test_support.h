#pragma once
// Builds screen sources for the tests: a valid 25 x 80 source by default, with
// rows, legends or whole layers replaced where a test wants a fault.

#include <string>
#include <vector>

namespace kestrum::screenc::testing {

struct SourceBuilder {
    std::vector<std::string> header = {"# test screen", "legend: a = 7,0"};
    std::vector<std::string> glyphRows = std::vector<std::string>(25, std::string(80, ' '));
    std::vector<std::string> colourRows = std::vector<std::string>(25, std::string(80, 'a'));

    // Line number (1-based) of glyph row r and colour row r in text().
    int glyphLine(int row) const { return static_cast<int>(header.size()) + 2 + row; }
    int colourLine(int row) const {
        return static_cast<int>(header.size() + glyphRows.size()) + 3 + row;
    }

    std::string text() const {
        std::string out;
        for (const auto& line : header) out += line + "\n";
        out += "[glyphs]\n";
        for (const auto& line : glyphRows) out += line + "\n";
        out += "[colours]\n";
        for (const auto& line : colourRows) out += line + "\n";
        return out;
    }
};

}  // namespace kestrum::screenc::testing
