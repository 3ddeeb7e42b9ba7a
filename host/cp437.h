// Code page 437 glyphs as UTF-8. All 256 values are glyphs, 0-31 included;
// byte 0 is drawn as a space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrum::host {

std::string_view Cp437ToUtf8(std::uint8_t byte);

// The Unicode code point of a byte's glyph (byte 0 gives the space).
char32_t Cp437CodePoint(std::uint8_t byte);

// The byte 0x80-0xFF whose glyph is this code point, for characters typed at a
// UTF-8 terminal. Glyphs of the control bytes are not given back: typing a
// note sign must not become Enter.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

}  // namespace kestrum::host
