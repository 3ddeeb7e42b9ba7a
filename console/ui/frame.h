// The single-line frame the centred boxes are drawn with (code page 437),
// and a caption centred on a fill.
#pragma once

#include <string>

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

}  // namespace kestrum::console::frame
