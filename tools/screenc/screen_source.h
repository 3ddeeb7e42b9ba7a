#pragma once
// A screen source (.scr): a glyph layer and a colour layer of 25 x 80 cells,
// compiled into the 4000-byte image the program copies onto the text screen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kestrum::screenc {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr std::size_t kImageBytes = 2 * kRows * kColumns;

// Cells in row order, each a character byte followed by an attribute byte.
using ScreenImage = std::array<std::uint8_t, kImageBytes>;

struct SourceError {
    std::string file;
    int line = 0;  // 1-based line of the source, 0 when the whole file is meant
    std::string message;

    std::string text() const;  // "file:line: message"
};

std::variant<ScreenImage, SourceError> CompileScreen(std::string_view source,
                                                     std::string_view fileName);

// The source form of one character byte: its glyph in UTF-8, or an escape
// (\xHH, or \\ for the backslash) where the glyph alone would not say it.
std::string GlyphSourceFor(std::uint8_t byte);

}  // namespace kestrum::screenc
