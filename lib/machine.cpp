/*
 * Reads and writes character cells straight in the console's screen buffer, and places or hides
 * its cursor. A cell is two bytes, character then attribute, with the rows stored one after
 * another. Positions are checked or clamped before an address is made from them, and the functions
 * that change cells call touched() once they are done. Functions that answer with a value do so
 * through reference parameters.
 */
#include "lib/machine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kestrum::lib {

namespace {

// Does no range check, so callers test OnScreen or clamp first. With 80 columns, row 2, column 3
// lies (80 + 2) * 2 = 164 bytes into the buffer.
std::uint8_t* Cell(console::Console& con, int row, int col) {
    return con.screen() + static_cast<std::size_t>((row - 1) * console::kCols + (col - 1)) * 2;
}

bool OnScreen(int row, int col) {
    return row >= 1 && row <= console::kRows && col >= 1 && col <= console::kCols;
}

}  // namespace

void GETCPU(std::int16_t& code) { code = 4; }

void MONTHNAME(int month, std::string& name) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "January", "February", "March", "April", "May", "June",
        "July", "August", "September", "October", "November", "December"};
    // The range test keeps month - 1 inside the table; any other number gives an empty name.
    if (month < 1 || month > 12) {
        name.clear();
        return;
    }
    name = std::string(kMonths[static_cast<std::size_t>(month - 1)]);
}

void GETPOS(const console::Console& con, int& row, int& col) {
    row = con.row() + 1;
    col = con.col() + 1;
}

void CURSORON(console::Console& con, int row, int col) {
    // A position off the screen, such as 0, 0, is a way to hide the cursor and never reaches
    // MOVETO.
    if (!OnScreen(row, col)) {
        con.placeCursorOutOfSight();
        return;
    }
    con.MOVETO(row - 1, col - 1);
    con.setCursorVisible(true);
}

void CURSOROFF(console::Console& con) { con.setCursorVisible(false); }

void TGETCHR(const console::Console& con, int row, int col, std::int16_t& character, std::int16_t& attribute) {
    if (!OnScreen(row, col)) return;
    // Cell takes a non-const console, so the address is worked out again here.
    const std::uint8_t* c = con.screen() + static_cast<std::size_t>((row - 1) * console::kCols + (col - 1)) * 2;
    // Only the low byte is replaced: 0x7700 over a cell holding 0xDB becomes 0x77DB. Off the
    // screen both variables keep their old values.
    character = static_cast<std::int16_t>((character & 0xFF00) | c[0]);
    attribute = static_cast<std::int16_t>((attribute & 0xFF00) | c[1]);
}

void TPUTCHR(console::Console& con, int row, int col, int character, int attribute) {
    if (!OnScreen(row, col)) return;
    std::uint8_t* c = Cell(con, row, col);
    c[0] = static_cast<std::uint8_t>(character & 0xFF);
    c[1] = static_cast<std::uint8_t>(attribute & 0xFF);
    con.touched();
}

void HSCROLL(console::Console& con, int top, int left, int bottom, int right, int attribute, int shift) {
    // The corners are put in order before clamping, because each clamp moves only one particular
    // side inward.
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, console::kRows);
    right = std::min(right, console::kCols);
    // A rectangle wholly off the screen ends up inverted: rows 30 to 40 on a 25-row screen become
    // 30 to 25.
    if (top > bottom || left > right) return;
    const int width = right - left + 1;
    const auto blankAttr = static_cast<std::uint8_t>(attribute & 0xFF);
    const int n = shift < 0 ? -shift : shift;
    for (int r = top; r <= bottom; ++r) {
        std::uint8_t* rowStart = Cell(con, r, left);
        auto at = [&](int j) { return rowStart + static_cast<std::size_t>(j) * 2; };
        // Handling n >= width here keeps width - n positive in the branches below.
        if (shift == 0 || n >= width) {
            for (int j = 0; j < width; ++j) {
                at(j)[0] = ' ';
                at(j)[1] = blankAttr;
            }
        } else if (shift > 0) {
            // A shift to the left copies from left to right, so each cell is read before it is
            // overwritten. With width 5 and shift 2, cells 0 to 2 take 2 to 4, and 3 and 4 go
            // blank.
            for (int j = 0; j + n < width; ++j) {
                at(j)[0] = at(j + n)[0];
                at(j)[1] = at(j + n)[1];
            }
            for (int j = width - n; j < width; ++j) {
                at(j)[0] = ' ';
                at(j)[1] = blankAttr;
            }
        } else {
            // A shift to the right must copy from the right end, or the first cells would be
            // repeated across the row.
            for (int j = width - 1; j >= n; --j) {
                at(j)[0] = at(j - n)[0];
                at(j)[1] = at(j - n)[1];
            }
            for (int j = 0; j < n; ++j) {
                at(j)[0] = ' ';
                at(j)[1] = blankAttr;
            }
        }
    }
    con.touched();
}

}  // namespace kestrum::lib
