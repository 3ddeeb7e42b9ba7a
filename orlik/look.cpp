/*
 * Prints each piece of text through PutAt, which sets colour and position first, so no drawing
 * relies on where the last one left the cursor. Screens are built by overprinting: an edge is
 * drawn whole and its labels are laid over it, which makes the order of the calls matter.
 * DrawFrame clears the console, so it has to come before boxes, bars and notes; it leaves its
 * bottom edge to DrawKeyHelp, which can also be called alone later. The text helpers at the end
 * draw nothing.
 */
#include "orlik/look.h"

#include <algorithm>

#include "orlik/version.h"

namespace kestrum::orlik {

namespace {

constexpr std::string_view kProgram = kProgramVersion;
constexpr int kProgramColumn = 31;

// A count below zero gives an empty string; cast straight to size_t it would ask for an enormous
// one.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), c); }

int Width(std::span<const KeyHelp> keys) {
    int width = 0;
    for (const KeyHelp& key : keys) {
        // Two spaces part one key from the next and one parts a key from its words: Esc/quit twice
        // is 8 + 2 + 8 = 18 cells. DrawKeyHelp advances by the same amounts, so the two must
        // change together.
        if (width > 0) width += 2;
        width += static_cast<int>(key.key.size() + 1 + key.words.size());
    }
    return width;
}

}  // namespace

void PutAt(Kestrum& k, int row, int col, int foreground, int background, std::string_view text) {
    k.con.SETCOLOR(foreground, background);
    k.con.MOVETO(row, col);
    // Text is cut at the right edge of the 80 columns, and a column of 80 or more prints nothing.
    k.con.PUTSTR(text.substr(0, static_cast<std::size_t>(col < 80 ? 80 - col : 0)));
}

void DrawFrame(Kestrum& k, std::string_view title, std::span<const KeyHelp> keys) {
    k.con.SETCOLOR(colour::kText, 0);
    k.con.CLEARSCR();
    using namespace glyph;
    const std::string name = std::string(1, kTitleOpen) + " " + std::string(kProgram) + " " + kTitleClose;
    const std::string heading = std::string(1, kTitleOpen) + " " + std::string(title) + " " + kTitleClose;
    // This comes to 78 less the heading's length, so the heading ends in column 77, one cell of
    // edge before the corner. A 7-cell heading starts at column 71.
    const int headingColumn = 79 - 2 - static_cast<int>(heading.size()) + 1;
    std::string top = std::string(1, kDoubleTopLeft) + Repeat(kDoubleHorizontal, 78) + kDoubleTopRight;
    PutAt(k, 0, 0, colour::kFrame, 0, top);
    PutAt(k, 0, kProgramColumn, colour::kFrame, 0, name);
    // The name went down whole in the frame's colour; the words alone are now repainted, two cells
    // in, past the opening glyph and its space.
    PutAt(k, 0, kProgramColumn + 2, colour::kHeading, 0, kProgram);
    PutAt(k, 0, headingColumn, colour::kFrame, 0, heading);
    PutAt(k, 0, headingColumn + 2, colour::kValue, 0, title);
    for (int row = 1; row < kFrameBottom; ++row) {
        PutAt(k, row, 0, colour::kFrame, 0, std::string(1, kDoubleVertical));
        PutAt(k, row, 79, colour::kFrame, 0, std::string(1, kDoubleVertical));
    }
    DrawKeyHelp(k, keys);
}

void DrawKeyHelp(Kestrum& k, std::span<const KeyHelp> keys) {
    using namespace glyph;
    // The whole edge is redrawn first, so a shorter set of keys leaves nothing of a longer one
    // behind.
    PutAt(k, kFrameBottom, 0, colour::kFrame, 0,
          std::string(1, kDoubleBottomLeft) + Repeat(kDoubleHorizontal, 78) + kDoubleBottomRight);
    if (keys.empty()) return;
    // The 4 are the glyph and space at each end. With 18 cells of keys the label is 22 wide and
    // starts at column 29.
    const int width = Width(keys) + 4;
    int col = (80 - width) / 2;
    PutAt(k, kFrameBottom, col, colour::kFrame, 0, std::string(1, kTitleOpen) + " ");
    col += 2;
    bool first = true;
    for (const KeyHelp& key : keys) {
        if (!first) {
            PutAt(k, kFrameBottom, col, colour::kText, 0, "  ");
            col += 2;
        }
        first = false;
        PutAt(k, kFrameBottom, col, colour::kKey, 0, key.key);
        col += static_cast<int>(key.key.size());
        PutAt(k, kFrameBottom, col, colour::kText, 0, " " + std::string(key.words));
        col += static_cast<int>(key.words.size()) + 1;
    }
    PutAt(k, kFrameBottom, col, colour::kFrame, 0, std::string(" ") + kTitleClose);
}

void ClearInside(Kestrum& k, int top, int bottom) {
    // Columns 1 to 78 only, which keeps the frame's sides at 0 and 79.
    for (int row = top; row <= bottom; ++row) PutAt(k, row, 1, colour::kText, 0, std::string(78, ' '));
}

void DrawBox(Kestrum& k, int top, int left, int height, int width, std::string_view title) {
    using namespace glyph;
    const int inner = width - 2;
    PutAt(k, top, left, colour::kBox, 0, std::string(1, kTopLeft) + Repeat(kHorizontal, inner) + kTopRight);
    if (!title.empty()) {
        PutAt(k, top, left + 1, colour::kBox, 0, std::string(1, kHorizontal) + " ");
        PutAt(k, top, left + 3, colour::kHeading, 0, title);
        PutAt(k, top, left + 3 + static_cast<int>(title.size()), colour::kBox, 0, " ");
    }
    for (int row = top + 1; row < top + height - 1; ++row) {
        PutAt(k, row, left, colour::kBox, 0, std::string(1, kVertical));
        // Blanking the inside lets a box be laid over whatever was on the screen.
        PutAt(k, row, left + 1, colour::kText, 0, std::string(static_cast<std::size_t>(inner), ' '));
        PutAt(k, row, left + width - 1, colour::kBox, 0, std::string(1, kVertical));
    }
    PutAt(k, top + height - 1, left, colour::kBox, 0,
          std::string(1, kBottomLeft) + Repeat(kHorizontal, inner) + kBottomRight);
}

void DrawProgress(Kestrum& k, int row, int col, int width, long done, long total) {
    // A total of zero or less shows a full bar and avoids the division; done beyond total is held
    // at width. Multiplying first keeps the fraction: 5 of 8 in 40 cells is 200 / 8 = 25, where 5
    // / 8 would already be 0.
    const long filled = total <= 0 ? width : std::min<long>(width, done * width / total);
    PutAt(k, row, col, colour::kHeading, 0, Repeat(glyph::kFullBlock, static_cast<int>(filled)));
    PutAt(k, row, col + static_cast<int>(filled), colour::kQuiet, 0,
          Repeat(glyph::kLightShade, width - static_cast<int>(filled)));
}

void ShowNote(Kestrum& k, int foreground, std::string_view text) {
    PutAt(k, 24, 0, colour::kText, 0, std::string(79, ' '));
    PutAt(k, 24, 1, foreground, 0, text.substr(0, 78));
}

std::string Fit(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string RightAligned(std::string_view text, std::size_t width) {
    // Unlike Fit this never cuts: text too long for the width comes back whole and pushes what
    // follows to the right.
    if (text.size() >= width) return std::string(text);
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Grouped(unsigned long long value) {
    std::string digits = std::to_string(value);
    // Going from the right keeps the positions still to come valid: 1234567 gets commas at 4 and
    // then 1, giving 1,234,567. The index is signed so that it can pass below zero and end the
    // loop; three digits start at 0 and get no comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

}  // namespace kestrum::orlik
