/*
 * Checks how screen cells become text, both trimmed and as full rows. ScreenWith builds a blank
 * screen and overlays the placed bytes, and the expected strings are UTF-8, so one cell may stand
 * for several bytes.
 */
#include "host/screen_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kestrum::host {
namespace {

// A screen of spaces in attribute 7 with some bytes put at (row, col).
struct Placed {
    int row;
    int col;
    std::string bytes;
};

// Bytes go into character slots only, leaving attribute 7 in place. Row 2, column 4 is cell 164,
// so its character is at index 328.
std::array<std::uint8_t, kScreenBytes> ScreenWith(const std::vector<Placed>& placed) {
    std::array<std::uint8_t, kScreenBytes> cells{};
    for (int i = 0; i < kScreenBytes; i += 2) cells[i] = ' ', cells[i + 1] = 7;
    for (const Placed& p : placed) {
        for (std::size_t i = 0; i < p.bytes.size(); ++i) {
            cells[((p.row * kCols) + p.col + static_cast<int>(i)) * 2] = static_cast<std::uint8_t>(p.bytes[i]);
        }
    }
    return cells;
}

TEST(TrimmedScreenText, KeepsTheRowsUpToTheLastTextWithoutTrailingBlanks) {
    struct Case {
        const char* what;
        std::vector<Placed> placed;
        std::string text;
    };
    // Strings holding byte 0 are given explicit lengths, since a plain literal would be cut there.
    // Byte 0xFF becomes a no-break space yet counts as text, because trimming drops only spaces
    // and byte 0.
    const Case cases[] = {
        {"a blank screen gives nothing", {}, ""},
        {"spaces and byte 0 after the text are dropped", {{0, 0, std::string("Bye  \0\0 ", 8)}}, "Bye\n"},
        {"byte 0 inside the text is a space", {{0, 0, std::string("A\0B", 3)}}, "A B\n"},
        {"blank rows above the text stay", {{2, 4, "x"}}, "\n\n    x\n"},
        {"glyphs at the row end are text", {{0, 78, "\x01\xFF"}}, std::string(78, ' ') + "☺\u00A0\n"},
        {"text on the last row", {{24, 79, "z"}}, std::string(24, '\n') + std::string(79, ' ') + "z\n"},
    };
    for (const Case& c : cases) {
        const auto cells = ScreenWith(c.placed);
        EXPECT_EQ(TrimmedScreenText(cells.data()), c.text) << c.what;
    }
}

TEST(ScreenRowText, GivesTheEightyGlyphsOfTheRowAsked) {
    // "top" on row 0 would show up if the row offset were wrong.
    const auto cells = ScreenWith({{0, 0, "top"}, {1, 0, "\xC4"}, {1, 79, std::string(1, '\0')}});
    EXPECT_EQ(ScreenRowText(cells.data(), 1), "─" + std::string(79, ' '));
    EXPECT_EQ(ScreenRowText(cells.data(), 24), std::string(80, ' '));
}

}  // namespace
}  // namespace kestrum::host
