// The single-line frame the centred boxes are drawn with (code page 437):
// its glyphs, a caption centred on a fill, and its rows.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::console::frame {

constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

// `text` cut to `width` and centred on `fill`.
inline std::string Centred(const std::string& text, std::size_t width, char fill) {
    const std::string cut = text.substr(0, width);
    const std::size_t left = (width - cut.size()) / 2;
    return std::string(left, fill) + cut + std::string(width - cut.size() - left, fill);
}

// One row of a box whose left edge is at `left`, in the colour set.
inline void DrawRow(Kestrum& k, int row, int left, char leftEdge, const std::string& middle, char rightEdge) {
    k.con.MOVETO(row, left);
    k.con.PUTSTR(std::string(1, leftEdge) + middle + std::string(1, rightEdge));
}

// The top row with its title in the rule, and the bottom row; `inner` is
// the width between the edges.
inline void DrawTop(Kestrum& k, int row, int left, std::size_t inner, const std::string& title) {
    DrawRow(k, row, left, kTopLeft, Centred(" " + title + " ", inner, kHorizontal), kTopRight);
}
inline void DrawBottom(Kestrum& k, int row, int left, std::size_t inner) {
    DrawRow(k, row, left, kBottomLeft, std::string(inner, kHorizontal), kBottomRight);
}

}  // namespace kestrum::console::frame
