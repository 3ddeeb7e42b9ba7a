// The companion's screens in kestrum's look: the light blue double frame
// with the program's name and the screen's title in its top edge, the keys
// in its bottom edge (names light cyan, words grey), single-line boxes in
// cyan with yellow titles, values in white. Positions are 0-based.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::orlik {

// CP437 glyphs the screens draw with.
namespace glyph {
constexpr char kDoubleHorizontal = '\xCD';
constexpr char kDoubleVertical = '\xBA';
constexpr char kDoubleTopLeft = '\xC9';
constexpr char kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8';
constexpr char kDoubleBottomRight = '\xBC';
constexpr char kTitleOpen = '\xB5';   // ╡
constexpr char kTitleClose = '\xC6';  // ╞
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';
constexpr char kLightShade = '\xB0';
constexpr char kLeftArrow = '\x1B';
constexpr char kRightArrow = '\x1A';
constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
}  // namespace glyph

// The colours, as the screen library's legends name them.
namespace colour {
constexpr int kFrame = 9;     // light blue
constexpr int kBox = 3;       // cyan
constexpr int kKey = 11;      // light cyan
constexpr int kHeading = 14;  // yellow
constexpr int kValue = 15;    // white
constexpr int kText = 7;      // grey
constexpr int kQuiet = 8;     // dark grey
}  // namespace colour

struct KeyHelp {
    std::string_view key;
    std::string_view words;
};

// The last row of the frame; rows below it stay free for questions and
// notes.
constexpr int kFrameBottom = 22;

// Clears the screen and draws the frame with `title` at the top right and
// the keys at the bottom.
void DrawFrame(Kestrum& k, std::string_view title, std::span<const KeyHelp> keys);
// Redraws the bottom edge with other keys.
void DrawKeyHelp(Kestrum& k, std::span<const KeyHelp> keys);
// Blanks the inside of the frame from row `top` to row `bottom`.
void ClearInside(Kestrum& k, int top, int bottom);

void PutAt(Kestrum& k, int row, int col, int foreground, int background, std::string_view text);
// A single-line box in cyan, its title in yellow in the top edge; the
// inside is blanked.
void DrawBox(Kestrum& k, int top, int left, int height, int width, std::string_view title);
// `width` cells of shade, the part done of `total` filled in.
void DrawProgress(Kestrum& k, int row, int col, int width, long done, long total);
// A note on row 24, below the frame, or none when empty.
void ShowNote(Kestrum& k, int foreground, std::string_view text);

// `text` cut or padded with spaces to `width`.
std::string Fit(std::string_view text, std::size_t width);
// `text` padded on the left to `width`.
std::string RightAligned(std::string_view text, std::size_t width);
// A number with a comma between thousands: 12,345.
std::string Grouped(unsigned long long value);

}  // namespace kestrum::orlik
