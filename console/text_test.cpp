/*
 * Checks the text functions at their edges: the 80-byte cut, zero bytes, starts past the end, and
 * negative or oversized counts. Each function is called directly on literals, with no shared
 * fixture.
 */
#include "console/text.h"

#include <gtest/gtest.h>

namespace kestrum::text {
namespace {

TEST(TextValues, JoinKeepsTheFirst80Bytes) {
    const std::string a(50, 'a');
    const std::string b(50, 'b');
    const Text joined = Join(a, b);
    EXPECT_EQ(joined.size(), 80u);
    // 50 bytes of a leave room for 30 of the 50 in b.
    EXPECT_EQ(joined, a + std::string(30, 'b'));
    EXPECT_EQ(Join("abc", Character(0)), "abc");
    Text grown(79, 'x');
    Append(grown, "yz");
    EXPECT_EQ(grown, std::string(79, 'x') + "y");
    // The length 3 is given because a plain literal would end at its zero byte.
    EXPECT_EQ(Make(std::string("a\0b", 3)), "ab");
}

struct MiddleCase {
    const char* text;
    int start;
    int count;
    const char* expected;
};

TEST(TextValues, MiddleRightAndTheirEdges) {
    const MiddleCase middles[] = {
        {"HELLO", 2, 3, "ELL"}, {"HELLO", 4, 10, "LO"}, {"HELLO", 6, 1, ""},
        {"HELLO", 2, 0, ""},    {"HELLO", 2, -1, "ELLO"}, {"", 1, 1, ""},
    };
    for (const auto& c : middles) {
        EXPECT_EQ(Middle(c.text, c.start, c.count), c.expected) << c.text << " " << c.start << " " << c.count;
    }
    const std::pair<int, const char*> rights[] = {{2, "LO"}, {0, ""}, {9, "HELLO"}, {-3, "HELLO"}};
    for (const auto& [n, expected] : rights) EXPECT_EQ(Right("HELLO", n), expected) << n;
}

TEST(TextValues, StripUpperSpacesCharacterCode) {
    // Only spaces are stripped; a tab stops the scan and stays.
    EXPECT_EQ(StripLeading("  \tab "), "\tab ");
    EXPECT_EQ(StripTrailing(" ab\t  "), " ab\t");
    // "{" and "@" sit just outside the letter ranges, and the byte above 127 must come through
    // unchanged.
    EXPECT_EQ(Upper("abz{@AZ\x82"), "ABZ{@AZ\x82");
    const std::pair<int, std::size_t> spaceCounts[] = {{0, 0}, {-1, 80}, {5, 5}, {80, 80}, {81, 80}};
    for (const auto& [n, size] : spaceCounts) {
        EXPECT_EQ(Spaces(n), std::string(size, ' ')) << n;
    }
    EXPECT_EQ(Character(65), "A");
    EXPECT_EQ(Character(0), "");
    EXPECT_EQ(Character(256 + 66), "B");
    EXPECT_EQ(Code(""), 0);
    EXPECT_EQ(Code("\xFFz"), 255);
}

}  // namespace
}  // namespace kestrum::text
