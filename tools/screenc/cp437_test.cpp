/*
 * Checks the two directions of the character mapping against each other and then against fixed
 * pairs. The round trip proves that the mapping is one to one but would not notice two glyphs
 * swapped in the table; the fixed pairs would. The remaining tests cover look-alikes and glyphs
 * that must be refused.
 */
#include "tools/screenc/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrum::screenc {
namespace {

TEST(Cp437, EveryByteWithAGlyphMapsBackToItself) {
    std::set<char32_t> seen;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char32_t glyph = GlyphForByte(byte);
        ASSERT_NE(glyph, 0u) << "byte " << b;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of byte " << b << " is used twice";
        EXPECT_EQ(ByteForGlyph(glyph), byte) << "byte " << b;
    }
}

TEST(Cp437, KnownGlyphsSitAtTheirBytes) {
    struct Case {
        char32_t glyph;
        std::uint8_t byte;
    };
    // The no-break space at 0xFF is a different code point from the plain space at 0x20, so the
    // two blank-looking bytes stay apart.
    const Case cases[] = {
        {U'☺', 0x01}, {U'◙', 0x0A}, {U'▼', 0x1F}, {U' ', 0x20}, {U'~', 0x7E}, {U'⌂', 0x7F},
        {U'Ç', 0x80}, {U'ƒ', 0x9F}, {U'»', 0xAF}, {U'░', 0xB0}, {U'│', 0xB3}, {U'║', 0xBA},
        {U'╗', 0xBB}, {U'┐', 0xBF}, {U'└', 0xC0}, {U'─', 0xC4}, {U'╚', 0xC8}, {U'╔', 0xC9},
        {U'═', 0xCD}, {U'╬', 0xCE}, {U'┘', 0xD9}, {U'┌', 0xDA}, {U'█', 0xDB}, {U'▄', 0xDC},
        {U'▌', 0xDD}, {U'▐', 0xDE}, {U'▀', 0xDF}, {U'ß', 0xE1}, {U'■', 0xFE}, {U'\u00A0', 0xFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ByteForGlyph(c.glyph), c.byte) << "glyph U+" << std::hex << static_cast<unsigned>(c.glyph);
        EXPECT_EQ(GlyphForByte(c.byte), c.glyph);
    }
}

TEST(Cp437, LookAlikesMapToTheSameByteAsTheTableGlyph) {
    EXPECT_EQ(ByteForGlyph(U'β'), ByteForGlyph(U'ß'));
    EXPECT_EQ(ByteForGlyph(U'μ'), ByteForGlyph(U'µ'));
    EXPECT_EQ(ByteForGlyph(U'\u2126'), ByteForGlyph(U'Ω'));
}

TEST(Cp437, GlyphsOutsideTheCharacterSetHaveNoByte) {
    // Tab and newline are refused as characters although bytes 0x09 and 0x0A exist: those bytes
    // stand for drawn glyphs, such as ◙ for 0x0A.
    for (char32_t glyph : {U'\0', U'\t', U'\n', U'ø', U'€', U'☃', U'╭'}) {
        EXPECT_FALSE(ByteForGlyph(glyph).has_value()) << "U+" << std::hex << static_cast<unsigned>(glyph);
    }
}

}  // namespace
}  // namespace kestrum::screenc
