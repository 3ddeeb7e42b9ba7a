/*
 * Checks the USAGE.CFG parser on accepted and refused bytes, with exact folders and messages, and
 * the scaling of the usage chart's bars. The parser is given strings directly, so these tests need
 * no file.
 */
#include "orlik/usage_config.h"

#include <gtest/gtest.h>

#include "orlik/usage_graph.h"

namespace kestrum::orlik {
namespace {

TEST(ParseUsageConfig, OneFolderALine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> folders;
    };
    // Covers CR LF, bare LF with an unended last line, trailing blanks before a Ctrl-Z, and a
    // folder of exactly 80 characters, the longest allowed.
    const Case cases[] = {
        {"C:\\RA\\NODE1\r\nC:\\RA\\NODE2\r\n", {"C:\\RA\\NODE1", "C:\\RA\\NODE2"}},
        {"C:\\RA\\NODE1\nD:\\NODE2", {"C:\\RA\\NODE1", "D:\\NODE2"}},
        {"/srv/bbs/node1  \r\n\x1A", {"/srv/bbs/node1"}},
        {std::string(80, 'N') + "\r\n", {std::string(80, 'N')}},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseUsageConfig(c.bytes);
        const auto* nodes = std::get_if<NodeFolders>(&parsed);
        // The message is evaluated only when the assertion fails, which is when the variant does
        // hold the string.
        ASSERT_TRUE(nodes) << std::get<std::string>(parsed);
        EXPECT_EQ(nodes->folders, c.folders);
    }
}

TEST(ParseUsageConfig, BlankAndOverlongLinesAreRefusedByNumber) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "USAGE.CFG names no node folder"},
        {"\x1A", "USAGE.CFG names no node folder"},
        {"C:\\RA\\NODE1\r\n\r\nC:\\RA\\NODE3\r\n", "USAGE.CFG line 2 is blank: each line names the folder of one node"},
        {"   \r\n", "USAGE.CFG line 1 is blank: each line names the folder of one node"},
        {"C:\\A\r\n" + std::string(81, 'N') + "\r\n",
         "USAGE.CFG line 2 is 81 characters long; a node's folder takes at most 80"},
    };
    for (const auto& [bytes, why] : cases) {
        const auto parsed = ParseUsageConfig(bytes);
        const auto* problem = std::get_if<std::string>(&parsed);
        ASSERT_TRUE(problem) << why;
        EXPECT_EQ(*problem, why);
    }
}

TEST(BarHalfRows, ScaledToTheLargestHour) {
    const int full = 2 * usage_chart::kRows;
    EXPECT_EQ(BarHalfRows(60, 60), full);
    EXPECT_EQ(BarHalfRows(30, 60), full / 2);
    EXPECT_EQ(BarHalfRows(0, 60), 0);
    // 1 x 24 + 30000 over 60000 rounds to 0, and the lower limit lifts it to 1.
    EXPECT_EQ(BarHalfRows(1, 60000), 1) << "a busy minute is never lost in the scale";
    EXPECT_EQ(BarHalfRows(65535, 65535), full);
    EXPECT_EQ(BarHalfRows(0, 0), 0);
}

}  // namespace
}  // namespace kestrum::orlik
