/*
 * Checks the encoders against literal sizes and offsets instead of the header's constants, so a
 * changed constant shows up as a failure. Each test encodes a fixture, then reads the image back
 * through TextAt and Word or compares single bytes. Neither reader checks bounds, which is why the
 * size is asserted before they are used.
 */
#include "tools/demo/system_files.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum::demo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The byte at the offset is the length; the characters start one further on.
std::string TextAt(const Bytes& image, std::size_t offset) {
    return std::string(image.begin() + static_cast<long>(offset) + 1,
                       image.begin() + static_cast<long>(offset) + 1 + image[offset]);
}

unsigned Word(const Bytes& image, std::size_t offset) {
    return image[offset] + 256u * image[offset + 1];
}

TEST(EncodeSysInfo, HoldsCallCountAndLastCaller) {
    const Bytes image = EncodeSysInfo({70000, "Kim Ng", "Barra"});
    ASSERT_EQ(image.size(), 168u);
    // 70000 is 0x00011170, stored low byte first.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 4), (Bytes{0x70, 0x11, 0x01, 0x00}));
    EXPECT_EQ(TextAt(image, 4), "Kim Ng");
    EXPECT_EQ(TextAt(image, 40), "Barra");
}

TEST(EncodeLastCalls, OneRecordPerCaller) {
    LastCallFixture second;
    second.line = 2;
    second.name = "Kim Ng";
    second.handle = "Barra";
    second.city = "Cairns, QLD";
    second.baud = 28800;
    second.calls = 513;
    second.logOn = "19:30";
    second.logOff = "19:55";
    second.hidden = true;
    // The default record in front proves the stride: the second must start at 118.
    const Bytes image = EncodeLastCalls({LastCallFixture{}, second});
    ASSERT_EQ(image.size(), 2 * 118u);
    const std::size_t r = 118;
    EXPECT_EQ(image[r + 0], 2);
    EXPECT_EQ(TextAt(image, r + 1), "Kim Ng");
    EXPECT_EQ(TextAt(image, r + 37), "Barra");
    EXPECT_EQ(TextAt(image, r + 73), "Cairns, QLD");
    EXPECT_EQ(Word(image, r + 99), 28800u);
    // Reads the low half of the 32-bit count; 513 is 0x0201, so swapped bytes would read 258.
    EXPECT_EQ(Word(image, r + 101), 513u);
    EXPECT_EQ(TextAt(image, r + 105), "19:30");
    EXPECT_EQ(TextAt(image, r + 111), "19:55");
    EXPECT_EQ(image[r + 117], 1);
}

TEST(EncodeTimeLog, HoursAndDaysAfterTheStartDate) {
    TimeLogFixture log;
    log.startDate = "06-01-96";
    log.busyPerHour[0] = 1;
    log.busyPerHour[23] = 0x0102;
    log.busyPerDay[0] = 7;
    log.busyPerDay[6] = 900;
    const Bytes image = EncodeTimeLog(log);
    ASSERT_EQ(image.size(), 71u);
    EXPECT_EQ(TextAt(image, 0), "06-01-96");
    EXPECT_EQ(Word(image, 9), 1u);
    EXPECT_EQ(Word(image, 9 + 2 * 23), 0x0102u);
    EXPECT_EQ(Word(image, 57), 7u);
    EXPECT_EQ(Word(image, 57 + 2 * 6), 900u);
}

}  // namespace
}  // namespace kestrum::demo
