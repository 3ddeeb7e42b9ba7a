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
    for (const Case& c : cases) EXPECT_EQ(raCrc32(c.text), c.crc) << c.text;
}

TEST(RaCrc32, PasswordsAreTakenUpperCased) {
    EXPECT_EQ(upperCrc("sysop"), 0x821B6F06u);
    EXPECT_EQ(upperCrc("SySoP"), upperCrc("SYSOP"));
    EXPECT_NE(raCrc32("sysop"), raCrc32("SYSOP"));
}

TEST(RaCrc32, UpperCasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(upperAscii("ren\x82 o'brien-2"), "REN\x82 O'BRIEN-2");
}

}  // namespace
}  // namespace kestrum::demo
