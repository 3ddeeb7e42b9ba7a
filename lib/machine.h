// Screen, cursor and machine services. Rows and columns count from 1 here,
// unlike the console layer's MOVETO; they act on the same screen and cursor.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace kestrum::lib {

// Every processor this program can run on is an 80486 or later in the
// classes it knows (0 8086 ... 4 80486 and later): a modern x86-64 or ARM
// machine outruns them all, so the answer is always 4.
void GETCPU(std::int16_t& code);
void MONTHNAME(int month, std::string& name);
void GETPOS(const console::Console& con, int& row, int& col);
void CURSORON(console::Console& con, int row, int col);
void CURSOROFF(console::Console& con);
void TGETCHR(const console::Console& con, int row, int col, std::int16_t& character, std::int16_t& attribute);
void TPUTCHR(console::Console& con, int row, int col, int character, int attribute);
void HSCROLL(console::Console& con, int top, int left, int bottom, int right, int attribute, int shift);

}  // namespace kestrum::lib
