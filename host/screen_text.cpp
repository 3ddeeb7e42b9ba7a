#include "host/screen_text.h"


#include "host/cp437.h"

namespace kestrum::host {
namespace {

const std::uint8_t* RowCells(const std::uint8_t* cells, int row) { return cells + row * kCols * 2; }

// The first `columns` cells of a row; each cell is a character and an
// attribute, and only the character is text.
void AppendGlyphs(const std::uint8_t* rowCells, int columns, std::string& out) {
    for (int c = 0; c < columns; ++c) out += Cp437ToUtf8(rowCells[c * 2]);
}

// One past the last cell of the row that is neither a space nor byte 0.
int TextWidth(const std::uint8_t* rowCells) {
    int width = 0;
    for (int c = 0; c < kCols; ++c) {
        const std::uint8_t ch = rowCells[c * 2];
        if (ch != ' ' && ch != 0) width = c + 1;
    }
    return width;
}

}  // namespace

std::string ScreenRowText(const std::uint8_t* cells, int row) {
    std::string out;
    AppendGlyphs(RowCells(cells, row), kCols, out);
    return out;
}

std::string DumpScreenText(const ScreenView& screen) {
    std::string out;
    out.reserve(kRows * (kCols * 3 + 1) + 40);
    for (int r = 0; r < kRows; ++r) {
        AppendGlyphs(RowCells(screen.cells, r), kCols, out);
        out += '\n';
    }
    out += "cursor " + std::to_string(screen.cursorRow) + " " + std::to_string(screen.cursorCol) + " " +
           (screen.cursorVisible ? "visible" : "hidden") + "\n";
    return out;
}

std::string TrimmedScreenText(const std::uint8_t* cells) {
    int lastRowWithText = -1;
    for (int r = 0; r < kRows; ++r) {
        if (TextWidth(RowCells(cells, r)) > 0) lastRowWithText = r;
    }
    std::string out;
    for (int r = 0; r <= lastRowWithText; ++r) {
        const std::uint8_t* row = RowCells(cells, r);
        AppendGlyphs(row, TextWidth(row), out);
        out += '\n';
    }
    return out;
}

}  // namespace kestrum::host
