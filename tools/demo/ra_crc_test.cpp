/*
 * Pins the checksum to known values, then checks the text preparation of the other functions
 * against it.
 */
#include "tools/demo/ra_crc.h"

#include <gtest/gtest.h>

namespace kestrum::demo {
namespace {

TEST(RaCrc32, MatchesRemoteAccessCheckValues) {
    struct Case {
        const char* text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0x340BC6D9u},
        {"SYSOP", 0x821B6F06u},
        {"", 0xFFFFFFFFu},  // nothing fed in: the start value, not inverted
    };
    for (const Case& c : cases) EXPECT_EQ(RaCrc32(c.text), c.crc) << c.text;
}

TEST(RaCrc32, PasswordsAreTakenUpperCased) {
    EXPECT_EQ(UpperCrc("sysop"), 0x821B6F06u);
    EXPECT_EQ(UpperCrc("SySoP"), UpperCrc("SYSOP"));
}

TEST(IndexCrc, IsTakenOverTheTrimmedUpperCasedText) {
    EXPECT_EQ(IndexCrc("  Sysop "), UpperCrc("SYSOP"));
    EXPECT_EQ(IndexCrc("    "), RaCrc32("")) << "a handle of spaces";
    EXPECT_EQ(IndexCrc(""), RaCrc32(""));
    EXPECT_EQ(IndexCrc("Ann  Able"), UpperCrc("ANN  ABLE")) << "inner spaces stay";
    // The bare CRC tells upper from lower case, so the matches above for mixed-case names depend
    // on the upper-casing.
    EXPECT_NE(RaCrc32("sysop"), RaCrc32("SYSOP"));
}

TEST(RaCrc32, UpperCasingTouchesOnlyAsciiLetters) {
    // 0x82 lies outside a to z, so it passes through unchanged, as do the digit and the
    // punctuation.
    EXPECT_EQ(UpperAscii("ren\x82 o'brien-2"), "REN\x82 O'BRIEN-2");
}

}  // namespace
}  // namespace kestrum::demo
