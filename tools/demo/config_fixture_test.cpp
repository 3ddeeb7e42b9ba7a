/*
 * Checks the encoded image at offsets written out as plain numbers, not taken from ConfigOffset,
 * so that a changed constant fails here. Texts are read back through their length byte, and the
 * last two tests cover cut images, patches and a text that is too long.
 */
#include "tools/demo/config_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kestrum::demo {
namespace {

// The byte at the offset is the length and the characters follow: "D:\USERS" at 995 has 8 there
// and its text in 996 to 1003. The whole text must lie inside the image, as nothing here checks
// it.
std::string TextAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
    return std::string(image.begin() + static_cast<long>(offset) + 1,
                       image.begin() + static_cast<long>(offset) + 1 + image[offset]);
}

TEST(EncodeConfig, PutsVersionAndTextsAtTheirOffsets) {
    ConfigFixture config;
    config.versionMinor = 0x02;
    config.versionMajor = 0x02;
    config.messageBaseDir = "D:\\USERS";
    config.systemDir = "D:\\RA\\";
    config.bbsName = "Test Board";
    config.sysopName = "Ann Other";
    const std::vector<std::uint8_t> image = EncodeConfig(config);

    EXPECT_EQ(image[0], 0x02);
    EXPECT_EQ(image[1], 0x02);
    struct Case {
        std::size_t offset;
        std::string text;
    };
    const Case cases[] = {{995, "D:\\USERS"}, {1056, "D:\\RA\\"}, {1258, "Test Board"},
                          {1374, "Ann Other"}};
    for (const Case& c : cases) EXPECT_EQ(TextAt(image, c.offset), c.text) << c.offset;
    // The length byte is at 1258 and the ten characters fill 1259 to 1268, so 1269 is the first
    // unused place.
    EXPECT_EQ(image[1258 + 1 + 10], 0) << "places behind a text are zero";
}

TEST(EncodeConfig, DefaultsToADemoInstallationOfFullSize) {
    const std::vector<std::uint8_t> image = EncodeConfig(ConfigFixture{});
    EXPECT_EQ(image.size(), 6331u) << "the record's real size";
    EXPECT_EQ(image[0], 0x50);
    EXPECT_EQ(image[1], 0x02);
    EXPECT_EQ(image[2], 1) << "the product: RemoteAccess";
    EXPECT_EQ(TextAt(image, 995), "C:\\RA\\MSGBASE\\");
    EXPECT_EQ(TextAt(image, 1056), "C:\\RA\\");
}

TEST(EncodeConfig, ShortFileSizeCutsTheLaterFields) {
    ConfigFixture config;
    config.fileSize = 1300;  // BBS name inside, sysop name outside
    const std::vector<std::uint8_t> image = EncodeConfig(config);
    ASSERT_EQ(image.size(), 1300u);
    EXPECT_EQ(TextAt(image, 1258), config.bbsName);

    // Only the first byte is left, the default versionMinor.
    config.fileSize = 1;
    EXPECT_EQ(EncodeConfig(config), std::vector<std::uint8_t>{0x50});
}

TEST(EncodeConfig, RawPatchAndOverlongText) {
    ConfigFixture config;
    // The patch replaces the length byte alone; the default directory's characters stay behind it.
    config.rawPatches.push_back({995, {0}});  // empty user-base directory
    EXPECT_EQ(EncodeConfig(config)[995], 0);

    // One character more than the field's 30.
    config.bbsName = std::string(31, 'B');
    EXPECT_THROW(EncodeConfig(config), std::length_error);
}

}  // namespace
}  // namespace kestrum::demo
