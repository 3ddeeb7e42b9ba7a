#pragma once
// The PC character set (code page 437) as Unicode glyphs, both ways.

#include <cstdint>
#include <optional>

namespace kestrum::screenc {

// The glyph a byte shows on a PC text screen. Byte 0 has no glyph of its own
// (the screen shows it as a blank): it returns 0 and is written as an escape.
char32_t GlyphForByte(std::uint8_t byte);

// The byte for a glyph, accepting the table's glyph and a few look-alikes
// that text editors tend to produce (Greek beta for sharp s, micro for mu).
std::optional<std::uint8_t> ByteForGlyph(char32_t glyph);

}  // namespace kestrum::screenc
