/*
 * Checks the machine services against a headless console, looking at results both through the
 * services themselves and through the context's text dump. The services count from 1 and the dump
 * from 0, so expected positions differ by one between the two. The scrolling test fills rows with
 * a repeating alphabet, so that the letter found in a cell tells which column it came from.
 */
#include "lib/machine.h"

#include <gtest/gtest.h>

#include "tests/testkit/testkit.h"

namespace kestrum::lib {
namespace {

using testkit::HeadlessContext;

TEST(MachineServices, GetcpuAndMonthname) {
    std::int16_t code = -1;
    GETCPU(code);
    EXPECT_EQ(code, 4);
    const std::pair<int, const char*> months[] = {{1, "January"}, {5, "May"}, {9, "September"}, {12, "December"}};
    for (const auto& [m, name] : months) {
        std::string s;
        MONTHNAME(m, s);
        EXPECT_EQ(s, name);
    }
}

TEST(MachineServices, CursorPositionsCountFromOne) {
    HeadlessContext ctx;
    auto& con = ctx.k.con;
    int row = 0, col = 0;
    con.MOVETO(0, 0);
    GETPOS(con, row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    CURSORON(con, 7, 11);
    GETPOS(con, row, col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 11);
    EXPECT_TRUE(con.cursorVisible());
    EXPECT_NE(ctx.dump().find("cursor 6 10 visible"), std::string::npos);
    CURSOROFF(con);
    EXPECT_NE(ctx.dump().find("cursor 6 10 hidden"), std::string::npos);
    // Row 0 is off the screen, so this hides the cursor; the line written next brings it back into
    // view.
    CURSORON(con, 0, 0);
    EXPECT_NE(ctx.dump().find("hidden"), std::string::npos) << "out of sight until output moves it";
    con.PUTLINE("x");
    EXPECT_NE(ctx.dump().find("cursor 1 0 visible"), std::string::npos);
}

TEST(MachineServices, CellsCopyExactlyAndKeepTheHighBytes) {
    HeadlessContext ctx;
    auto& con = ctx.k.con;
    // Both values are wider than a byte; the cell keeps only 0xDB and 0xCE. The read below must
    // then leave 0x77 and 0x11 in the high bytes.
    TPUTCHR(con, 3, 4, 0x1DB, 0x2CE);
    std::int16_t ch = 0x7700, attr = 0x1100;
    TGETCHR(con, 3, 4, ch, attr);
    EXPECT_EQ(ch, 0x77DB);
    EXPECT_EQ(attr, 0x11CE);
    // Row 25, column 80 is the last cell of the screen, the upper edge of the range check.
    TPUTCHR(con, 25, 80, ch, attr);
    TGETCHR(con, 25, 80, ch, attr);
    EXPECT_EQ(ch & 0xFF, 0xDB);
    EXPECT_EQ(attr & 0xFF, 0xCE);
}

// Fills row r (from 1) with the letters of columns: column j holds 'A' + (j-1) % 26.
void FillRow(console::Console& con, int r) {
    for (int j = 1; j <= 80; ++j) TPUTCHR(con, r, j, 'A' + (j - 1) % 26, 0x1F);
}

char CharAtCell(const console::Console& con, int r, int c) {
    std::int16_t ch = 0, attr = 0;
    TGETCHR(con, r, c, ch, attr);
    return static_cast<char>(ch & 0xFF);
}

TEST(MachineServices, HscrollShiftsTheRectangleAndBlanksWhatComesFree) {
    HeadlessContext ctx;
    auto& con = ctx.k.con;
    FillRow(con, 1);
    FillRow(con, 2);
    FillRow(con, 3);
    // Three shifts by one add up to three columns, and columns 78 to 80 come free. Old column 80
    // held 'A' + 79 % 26, which is 'B'.
    for (int i = 0; i < 3; ++i) HSCROLL(con, 1, 1, 1, 80, 0, 1);
    EXPECT_EQ(CharAtCell(con, 1, 1), 'D') << "old column 4 now in column 1";
    EXPECT_EQ(CharAtCell(con, 1, 77), 'B') << "old column 80";
    EXPECT_EQ(CharAtCell(con, 1, 78), ' ');
    HSCROLL(con, 2, 80, 2, 1, 0x70, -1);  // corners given in the other order
    EXPECT_EQ(CharAtCell(con, 2, 1), ' ');
    EXPECT_EQ(CharAtCell(con, 2, 2), 'A');
    std::int16_t ch = 0, attr = 0;
    TGETCHR(con, 2, 1, ch, attr);
    EXPECT_EQ(attr, 0x70);
    // Each shift blanks one more column from the right, so 80 of them empty the row.
    for (int i = 0; i < 80; ++i) HSCROLL(con, 3, 1, 3, 80, 0, 1);
    for (int j = 1; j <= 80; ++j) EXPECT_EQ(CharAtCell(con, 3, j), ' ');
    // Shift 0 blanks the whole rectangle. Row 1 already stands three columns to the left, so
    // column 9 shows old column 12, 'L', and column 21 old column 24, 'X'.
    HSCROLL(con, 1, 10, 1, 20, 0, 0);
    EXPECT_EQ(CharAtCell(con, 1, 9), 'L');
    EXPECT_EQ(CharAtCell(con, 1, 10), ' ');
    EXPECT_EQ(CharAtCell(con, 1, 20), ' ');
    EXPECT_EQ(CharAtCell(con, 1, 21), 'X') << "cells outside the rectangle stay";
}

}  // namespace
}  // namespace kestrum::lib
