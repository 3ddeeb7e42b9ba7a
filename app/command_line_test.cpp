/*
 * Passes argument lists straight to ParseCommandLine and checks which alternative of the returned
 * variant comes back: the options, or an error whose text is searched for a fragment.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace kestrum::app {
namespace {

TEST(CommandLine, NoOptionsRunsOnTheTerminal) {
    const auto parsed = ParseCommandLine({});
    const auto* cl = std::get_if<CommandLine>(&parsed);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->headless);
}

TEST(CommandLine, HeadlessOptionsAreRead) {
    const auto parsed = ParseCommandLine(
        {"--headless", "--keys", "k", "--dump", "d", "--dump-raw", "r", "--trace", "t", "--today", "02-29-2024", "--mono"});
    const auto* cl = std::get_if<CommandLine>(&parsed);
    // Stops the test before a null pointer is read. The message is evaluated only on failure, when
    // the variant holds the error.
    ASSERT_TRUE(cl) << std::get<host::CommandLineError>(parsed).what;
    EXPECT_EQ(cl->keysPath, "k");
    EXPECT_EQ(cl->dumpPath, "d");
    EXPECT_EQ(cl->dumpRawPath, "r");
    EXPECT_EQ(cl->tracePath, "t");
    EXPECT_TRUE(cl->mono);
    ASSERT_TRUE(cl->today);
    // A leap day, read month first: 02-29-2024 gives month 2, day 29, year 2024.
    EXPECT_EQ(cl->today->month, 2);
    EXPECT_EQ(cl->today->day, 29);
    EXPECT_EQ(cl->today->year, 2024);
}

TEST(CommandLine, BadCommandLinesSayWhy) {
    // The two bad dates fail differently: 2026-12-22 has the year first, while 13-01-2026 has the
    // right shape but a month of 13.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--keys", "k"}, "need --headless"},
        {{"--headless", "--keys"}, "--keys needs a value"},
        {{"--headless", "--today", "2026-12-22"}, "MM-DD-YYYY"},
        {{"--headless", "--today", "13-01-2026"}, "MM-DD-YYYY"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = ParseCommandLine(args);
        const auto* error = std::get_if<host::CommandLineError>(&parsed);
        ASSERT_TRUE(error) << message;
        EXPECT_NE(error->what.find(message), std::string::npos) << error->what;
    }
}

}  // namespace
}  // namespace kestrum::app
