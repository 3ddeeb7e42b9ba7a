// orlik's own command line through the built companion: its version, and a
// keyword that draws on the screen started without a terminal.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

testkit::Run RunOrlikWith(const std::string& cwd, const std::vector<std::string>& arguments) {
    testkit::RunOptions options("", cwd, {});
    options.binary = testkit::OrlikBinary();
    options.arguments = arguments;
    return testkit::RunKestrum(options);
}

// The version --version prints is the one on the frame of its screens.
TEST(OrlikProgramCommandLine, VersionIsTheOneItsScreensShow) {
    const testkit::TempDir work;
    const testkit::Run version = RunOrlikWith(work.path(), {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.stdoutText, "ORLIK v1.02\n");
    EXPECT_EQ(version.stderrText, "");

    // No USAGE.CFG here: the screen says so inside its frame.
    const testkit::Run screen = testkit::RunOrlik(testkit::RunOptions("", work.path(), {}), {"USAGE"});
    EXPECT_NE(screen.row(0).find("\u2561 ORLIK v1.02 \u255E"), std::string::npos) << screen.dump;
}

TEST(OrlikProgramCommandLine, AScreenWithoutATerminalSaysSoOnce) {
    const testkit::TempDir work;
    const std::vector<std::string> commands[] = {
        {"USAGE"},
        {"sys", "C:\\RA\\SYSINFO.BBS!C:\\RA\\USERS.BBS"},
        {"LAS", "C:\\RA\\LASTCALL.BBS"},
        {"GAM", "C:\\RA\\USERS.BBS"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        const testkit::Run run = RunOrlikWith(work.path(), command);
        std::string keyword = command.front();
        for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.stderrText, "orlik: " + keyword + " needs a terminal: standard input and output must both be one\n");
        EXPECT_EQ(run.stdoutText, "");
    }
}

}  // namespace
}  // namespace kestrum
