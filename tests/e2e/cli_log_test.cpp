// `kestrum log` as aligned text: the changes, and with --records every
// write, printed as the journal is read rather than held; the columns'
// widths are those of the widest cell of the whole journal, the rotated one
// included.
#include <gtest/gtest.h>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

class CliLog : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        WriteUsers(massedit::fixture::EncodeFile(std::vector<massedit::fixture::FixtureUser>(3)));
        // Rotated: #9 and its undo. Current: #11, cut short after a write
        // wider than any before it.
        testkit::WriteBytes(journalPath + ".1",
                            "2026-12-20 10:00:00 BEGIN #9 where all: credits = 9\r\n"
                            "RECORD 3 OFFSET 3488 OLD 00 NEW 09 NAME Al\r\n"
                            "RECORD 1200 OFFSET 1219640 OLD 00 NEW 09 NAME Bea\r\n"
                            "2026-12-20 10:00:01 END #9 2 records changed (BEGIN at 0, 2 lines)\r\n"
                            "2026-12-20 10:05:00 BEGIN #10 undo #9 where all: credits = 9\r\n"
                            "RECORD 3 OFFSET 3488 OLD 09 NEW 00 NAME Al\r\n"
                            "2026-12-20 10:05:01 END #10 1 record changed (BEGIN at 216, 1 line)\r\n");
        testkit::WriteBytes(journalPath, "2026-12-21 08:00:00 BEGIN #11 where all: pending = 3\r\n"
                                         "RECORD 7 OFFSET 7552 OLD 00000000 NEW F4010000 NAME Cy\r\n");
    }
    testkit::Run Log(std::vector<std::string> command) const {
        testkit::RunOptions options({}, work, Environment());
        command.insert(command.end(), {"--today", "12-22-2026"});
        options.arguments = command;
        return testkit::RunKestrum(options);
    }
};

TEST_F(CliLog, AlignsTheWholeJournalsColumnsAsItStreams) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"log"},
         "change  begun                records  ended  undone-by  description                     written  unreadable\n"
         "     9  2026-12-20 10:00:00        2  yes           10  where all: credits = 9                2           0\n"
         "    10  2026-12-20 10:05:00        1  yes               undo #9 where all: credits = 9        1           0\n"
         "    11  2026-12-21 08:00:00           no                where all: pending = 3                1           0\n"},
        {{"log", "--records"},
         "change  record  offset   old       new\n"
         "     9       3     3488  00        09\n"
         "     9    1200  1219640  00        09\n"
         "    10       3     3488  09        00\n"
         "    11       7     7552  00000000  F4010000\n"},
    };
    for (const auto& [command, expected] : cases) {
        SCOPED_TRACE(command.back());
        const testkit::Run log = Log(command);
        ASSERT_EQ(log.exitStatus, 0) << log.stderrText;
        EXPECT_EQ(log.stdoutText, expected);
    }
}

}  // namespace
}  // namespace kestrum
