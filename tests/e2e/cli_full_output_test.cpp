// Standard output on a full disk: every listing command says it could not
// write its output and exits 3, rather than ending as if all was shown.
#include <gtest/gtest.h>

#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

// Runs six listing commands twice each, first into /dev/null, which takes everything, then into
// /dev/full, where every write fails for want of space. SetUp plants 40 users under 20 names, so
// users 0 and 20 share one and check has duplicates to report. To sends the child's standard
// output to the chosen path and adds a fixed day, while its standard error still comes back for
// the test to search.
class FullStandardOutput : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        std::vector<demo::UserFixture> users(40);
        for (std::size_t i = 0; i < users.size(); ++i) {
            users[i].name = "User " + std::to_string(i % 20);  // duplicate names to report
            users[i].handle = "Handle " + std::to_string(i % 20);
        }
        WriteUsers(UserBytes(users));
    }
    testkit::Run To(const std::string& stdoutPath, std::vector<std::string> command) const {
        testkit::RunOptions options({}, work, Environment());
        command.insert(command.end(), {"--today", "12-22-2026"});
        options.arguments = command;
        options.stdoutPath = stdoutPath;
        return testkit::RunKestrum(options);
    }
};

TEST_F(FullStandardOutput, IsAFailureOfEveryListing) {
    // This change comes first so that log has a journal to list and restore --list a backup.
    ASSERT_EQ(To("/dev/null", {"set", "credits=9", "--where", "all", "--yes"}).exitStatus, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"users"}, {"users", "--json"}, {"check", "all", "--no-report"}, {"log"}, {"log", "--records"},
        {"restore", "--list"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front() + (command.size() > 1 ? " " + command[1] : ""));
        // The same command must succeed here first, or a status of 3 below could come from some
        // other failure.
        const testkit::Run shown = To("/dev/null", command);
        EXPECT_EQ(shown.exitStatus, 0) << shown.stderrText;
        const testkit::Run full = To("/dev/full", command);
        EXPECT_EQ(full.exitStatus, 3);
        EXPECT_NE(full.stderrText.find("kestrum: Writing standard output: the disk is full"), std::string::npos)
            << full.stderrText;
    }
}

}  // namespace
}  // namespace kestrum
