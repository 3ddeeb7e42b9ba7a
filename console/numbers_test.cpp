/*
 * Pins the text widths, the strict parsing limits, the wrapping and the five-place division of the
 * number types. Most tests run tables of input and expected output, and print the input when a row
 * fails. The parsing rows sit on both sides of each limit, since an invalid text and a real zero
 * give the same 0.
 */
#include "console/numbers.h"

#include <gtest/gtest.h>

namespace kestrum::numbers {
namespace {

TEST(Numbers, NumstrRightAlignsIntegersInSixAndLongsInTwelve) {
    const std::pair<Integer, const char*> integers[] = {
        {5, "     5"}, {-5, "    -5"}, {32767, " 32767"}, {-32768, "-32768"}, {255, "   255"}, {0, "     0"}};
    for (const auto& [v, s] : integers) EXPECT_EQ(NUMSTR(v), s) << v;
    // The lowest long is written as a subtraction because 2147483648 does not fit an int literal.
    const std::pair<Long, const char*> longs[] = {
        {5, "           5"}, {0, "           0"}, {-2147483647, " -2147483647"}, {-2147483647 - 1, " -2147483648"}};
    for (const auto& [v, s] : longs) EXPECT_EQ(NUMSTR(v), s) << v;
}

TEST(Numbers, StrnumIsStrictAndGivesZeroForAnythingInvalid) {
    // "123456" fails on length before range: six characters are allowed only with a "-".
    const std::pair<const char*, Integer> integers[] = {
        {"5", 5},       {" 5", 0},      {"+5", 0},  {"32768", 0}, {"-", 0},     {"-12", -12},
        {"32767", 32767}, {"-32767", -32767}, {"-32768", 0}, {"123456", 0}, {"5a", 0}, {"", 0},
        {"007", 7}};
    for (const auto& [t, v] : integers) EXPECT_EQ(STRNUM(t), v) << t;
    const std::pair<const char*, Long> longs[] = {
        {"2147483647", 2147483647}, {"2147483648", 0}, {"3000000000", 0}, {"-2147483647", -2147483647},
        {"12345678901", 0},         {"0999999999", 999999999}, {"-", 0}, {"1 2", 0}};
    for (const auto& [t, v] : longs) EXPECT_EQ(STRNUMLONG(t), v) << t;
}

TEST(Numbers, ValidIntegerEntriesForLineInput) {
    // A lone "-" counts as a valid entry although STRNUM turns it into 0.
    EXPECT_TRUE(IsValidInteger("-"));
    EXPECT_TRUE(IsValidInteger("-12345"));
    EXPECT_FALSE(IsValidInteger(""));
    EXPECT_FALSE(IsValidInteger("123456"));
    EXPECT_FALSE(IsValidInteger("40000"));
    EXPECT_FALSE(IsValidInteger("1-2"));
}

TEST(Numbers, IntegersAndLongsWrap) {
    EXPECT_EQ(Wrap16(32767 + 1), -32768);
    EXPECT_EQ(Wrap16(65535), -1);
    EXPECT_EQ(Wrap32(2147483647LL + 1), -2147483647 - 1);
    // Integer division drops the fraction toward zero, so -3.5 becomes -3.
    EXPECT_EQ(static_cast<Integer>(-7) / 2, -3);
}

TEST(Numbers, DecimalsHaveFivePlacesAndTruncate) {
    const Decimal two = Decimal::fromWhole(2);
    const Decimal three = Decimal::fromWhole(3);
    // 200000 x 100000 / 300000 is 66666.67, cut to 66666 units.
    EXPECT_EQ((two / three).units(), 66666);
    EXPECT_EQ(Decimal::fromUnits(666666).whole(), 6);
    EXPECT_EQ(Decimal::fromUnits(-666666).whole(), -6);
    EXPECT_EQ((two / Decimal()).units(), 0);
    EXPECT_EQ((two + three - Decimal::fromUnits(1)).units(), 499999);
}

}  // namespace
}  // namespace kestrum::numbers
