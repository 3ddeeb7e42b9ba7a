#include "tools/demo/mkdemo_args.h"

#include <gtest/gtest.h>

namespace kestrum::demo {
namespace {

TEST(ParseMkdemoArgs, AcceptsEveryOption) {
    const MkdemoArgs a = parseMkdemoArgs(
        {"--seed", "18446744073709551615", "out", "--users", "65535", "--no-duplicates",
         "--usage-cfg", "run"});
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(a.dir, "out");
    EXPECT_EQ(a.options.seed, 18446744073709551615ull);
    EXPECT_EQ(a.options.userCount, 65535u);
    EXPECT_FALSE(a.options.plantDuplicates);
    EXPECT_EQ(a.options.usageCfgDir, std::filesystem::path("run"));
}

TEST(ParseMkdemoArgs, DefaultsWithDirOnly) {
    const MkdemoArgs a = parseMkdemoArgs({"out"});
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.options.userCount, 300u);
    EXPECT_TRUE(a.options.plantDuplicates);
    EXPECT_FALSE(a.options.usageCfgDir);
}

TEST(ParseMkdemoArgs, RefusesBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    };
    const Case cases[] = {
        {{}, "no DIR"},
        {{"a", "b"}, "more than one DIR"},
        {{"out", "--users"}, "--users needs a value"},
        {{"out", "--users", "65536"}, "0 to 65535"},
        {{"out", "--users", "-1"}, "0 to 65535"},
        {{"out", "--users", "12x"}, "0 to 65535"},
        {{"out", "--seed", ""}, "--seed wants"},
        {{"out", "--seed", "99999999999999999999"}, "--seed wants"},
        {{"out", "--usage-cfg"}, "needs a value"},
        {{"out", "--verbose"}, "unknown option --verbose"},
    };
    for (const Case& c : cases) {
        const MkdemoArgs a = parseMkdemoArgs(c.args);
        EXPECT_FALSE(a.ok());
        EXPECT_NE(a.error.find(c.errorPart), std::string::npos) << a.error;
    }
}

}  // namespace
}  // namespace kestrum::demo
