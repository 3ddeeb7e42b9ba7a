/*
 * Checks the glyph table in both directions. A strict decoder written separately from the table's
 * own one turns each glyph into a code point, so malformed text in the table shows up here instead
 * of being decoded leniently. The decoded points are then tested for being distinct and printable,
 * and the upper half is fed back through the inverse lookup.
 */
#include "host/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

namespace kestrum::host {
namespace {

// Decodes exactly one strict UTF-8 code point (no overlong forms, no
// surrogates); nothing when the text is anything else.
std::optional<char32_t> SoleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    // The least value that needs this many bytes. C1 81 would decode to 0x41, which is below 0x80,
    // so it is refused as overlong.
    char32_t smallest = 0;
    if (lead < 0x80) {
        length = 1, point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // This comes before the loop: it keeps text[i] in range and also refuses a second code point
    // after the first.
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
    return point;
}

TEST(Cp437ToUtf8, SampleBytes) {
    struct Case {
        std::uint8_t byte;
        std::string_view glyph;
    };
    const Case cases[] = {
        {0x00, " "},  {0x01, "☺"}, {0x1F, "▼"}, {'A', "A"},  {0x7F, "⌂"},
        {0xB0, "░"},  {0xC4, "─"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFF, "\u00A0"},
        {0x0D, "♪"},  {0x1B, "←"}, {0x80, "Ç"}, {0xFE, "■"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437ToUtf8, EveryByteIsOneDistinctCodePoint) {
    std::set<char32_t> seen;
    // Starts at 1 because byte 0 and byte 0x20 both give the space, which would count as a repeat.
    for (int byte = 1; byte < 256; ++byte) {
        const auto point = SoleCodePoint(Cp437ToUtf8(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(point.has_value()) << "byte " << byte;
        // A glyph below 0x20 would act on the terminal instead of being drawn.
        EXPECT_GE(*point, 0x20u) << "byte " << byte << " would reach the terminal as a control";
        EXPECT_NE(*point, 0x7Fu);
        EXPECT_TRUE(seen.insert(*point).second) << "byte " << byte << " repeats a glyph";
    }
    EXPECT_EQ(SoleCodePoint(Cp437ToUtf8(0)), U' ');
}

TEST(Cp437ToUtf8, PrintableAsciiIsItself) {
    for (int byte = 0x20; byte < 0x7F; ++byte) {
        EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(byte)), std::string(1, static_cast<char>(byte)));
    }
}

TEST(Cp437FromCodePoint, InvertsTheUpperHalf) {
    for (int byte = 0x80; byte < 256; ++byte) {
        const auto point = SoleCodePoint(Cp437ToUtf8(static_cast<std::uint8_t>(byte)));
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(Cp437FromCodePoint(*point), std::optional<std::uint8_t>(byte)) << "byte " << byte;
    }
}

TEST(Cp437FromCodePoint, RefusesControlGlyphsAndUnknownCharacters) {
    // The first four are in the table but below 0x80, the euro sign and U+00E3 are not in it at
    // all, and U'A' is plain ASCII.
    const char32_t refused[] = {U'♪', U'◘', U'☺', U'⌂', U'€', U'A', U'\u00E3'};
    for (char32_t point : refused) EXPECT_EQ(Cp437FromCodePoint(point), std::nullopt) << int(point);
}

}  // namespace
}  // namespace kestrum::host
