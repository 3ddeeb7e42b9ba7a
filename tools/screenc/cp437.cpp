#include "tools/screenc/cp437.h"

#include "host/cp437.h"

#include <array>
#include <utility>

namespace kestrum::screenc {
namespace {

// Look-alikes that editors and fonts substitute for the table's glyphs.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 7> kAliases = {{
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x2211, 0xE4},  // n-ary summation for capital sigma
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for capital omega
    {0x03D5, 0xED},  // phi symbol for small phi
    {0x2205, 0xED},  // empty set for small phi
    {0x2208, 0xEE},  // element of for small epsilon
}};

}  // namespace

// The glyphs are the program's own table; byte 0 has none in a source.
char32_t GlyphForByte(std::uint8_t byte) { return byte == 0 ? 0 : host::Cp437CodePoint(byte); }

std::optional<std::uint8_t> ByteForGlyph(char32_t glyph) {
    if (glyph == 0) return std::nullopt;  // byte 0 is reachable only by escape
    for (int b = 1; b < 256; ++b) {
        if (host::Cp437CodePoint(static_cast<std::uint8_t>(b)) == glyph) return static_cast<std::uint8_t>(b);
    }
    for (const auto& [alias, byte] : kAliases) {
        if (alias == glyph) return byte;
    }
    return std::nullopt;
}

}  // namespace kestrum::screenc
