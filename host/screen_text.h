// The screen's 4000 bytes as UTF-8 text, one CP437 glyph per cell: what the
// --dump file holds, what the tests read a row as, and what is written
// again on the terminal's own screen when the program leaves it.
#pragma once

#include <cstdint>
#include <string>

#include "host/backend.h"

namespace kestrum::host {

// Row `row` (0-based) of the kScreenBytes bytes at `cells`: 80 glyphs.
std::string ScreenRowText(const std::uint8_t* cells, int row);

// Writes the screen as 25 lines of 80 UTF-8 characters and the cursor line.
std::string DumpScreenText(const ScreenView& screen);

// The rows up to the last one that holds text, each without its trailing
// blanks (spaces and byte 0), as lines.
std::string TrimmedScreenText(const std::uint8_t* cells);

}  // namespace kestrum::host
