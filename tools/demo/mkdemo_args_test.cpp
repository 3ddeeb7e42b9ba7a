/*
 * Parses literal argument lists and looks at which alternative of the result comes back: the
 * parsed options or an error.
 */
#include "tools/demo/mkdemo_args.h"

#include <gtest/gtest.h>

namespace kestrum::demo {
namespace {

TEST(ParseMkdemoArgs, AcceptsEveryOption) {
    // The seed is the largest 64-bit value and the user count the highest one allowed; DIR stands
    // between options to show that its place is free.
    const auto parsed = ParseMkdemoArgs(
        {"--seed", "18446744073709551615", "out", "--users", "65535", "--no-duplicates",
         "--usage-cfg", "run", "--deleted", "10", "--message-areas"});
    const auto* a = std::get_if<MkdemoArgs>(&parsed);
    ASSERT_TRUE(a) << std::get<host::CommandLineError>(parsed).what;
    EXPECT_EQ(a->dir, "out");
    EXPECT_EQ(a->options.seed, 18446744073709551615ull);
    EXPECT_EQ(a->options.userCount, 65535u);
    EXPECT_FALSE(a->options.plantDuplicates);
    EXPECT_EQ(a->options.usageCfgDir, std::filesystem::path("run"));
    EXPECT_EQ(a->options.deletedPercent, 10);
    EXPECT_TRUE(a->options.messageAreas);
}

TEST(ParseMkdemoArgs, RefusesAShareOfDeletedUsersPastAHundred) {
    // 101 is a valid number but out of range; the other three are not numbers that the parser
    // takes.
    for (const char* value : {"101", "-1", "ten", ""}) {
        const auto parsed = ParseMkdemoArgs({"out", "--deleted", value});
        EXPECT_TRUE(std::holds_alternative<host::CommandLineError>(parsed)) << value;
    }
}

TEST(ParseMkdemoArgs, DefaultsWithDirOnly) {
    const auto parsed = ParseMkdemoArgs({"out"});
    const auto* a = std::get_if<MkdemoArgs>(&parsed);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->options.userCount, 300u);
    EXPECT_TRUE(a->options.plantDuplicates);
    EXPECT_FALSE(a->options.usageCfgDir);
    EXPECT_EQ(a->options.deletedPercent, 0);
    EXPECT_FALSE(a->options.messageAreas);
}

}  // namespace
}  // namespace kestrum::demo
