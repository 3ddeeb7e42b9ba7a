// A subcommand's command line that cannot be followed, through the built
// program: one line that says what is wrong, one that points at the help,
// status 2, nothing on standard output and nothing run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

// The checks by the names the checks menu's order gives them.
const std::string kEveryCheckOrAll = "voice, dob, birthday, data, names, handles, garbage, password, index or all";

class CliBadCommand : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        WriteUsers(UserBytes(std::vector<demo::UserFixture>(2)));
    }
};

TEST_F(CliBadCommand, SaysWhatIsWrongAndWhereTheHelpIs) {
    const std::string unknownCommand = "(kestrum --help lists the commands)\n";
    const std::string checkHelp = "(kestrum check --help lists its options)\n";
    const std::string needed = "kestrum: a check name is needed: " + kEveryCheckOrAll + "\n" + checkHelp;
    struct Case {
        std::vector<std::string> arguments;
        std::string stderrText;
    };
    const Case cases[] = {
        {{"bogus"}, "kestrum: unknown command 'bogus'\n" + unknownCommand},
        {{"bogus", "--csv"}, "kestrum: unknown command 'bogus'\n" + unknownCommand},
        {{"--ra", "C:\\RA", "--quiet", "Users"}, "kestrum: unknown command 'Users'\n" + unknownCommand},
        {{"--today", "12-22-2026", "chek", "all"}, "kestrum: unknown command 'chek'\n" + unknownCommand},
        {{"check"}, needed},
        {{"check", "--no-report", "--csv"}, needed},
        {{"--quiet", "check", "--today", "12-22-2026"}, needed},
        {{"check", "dob", "shoes"}, "kestrum: unknown check \"shoes\": " + kEveryCheckOrAll + "\n" + checkHelp},
        {{"users", "--bogus"},
         "kestrum: The following argument was not expected: --bogus\n(kestrum users --help lists its options)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const testkit::Run run = Command(c.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.stderrText, c.stderrText);
        EXPECT_EQ(run.stdoutText, "");
    }
    for (const auto& entry : std::filesystem::directory_iterator(work)) {
        EXPECT_NE(entry.path().extension(), ".DUP") << "a check ran: " << entry.path();
    }
}

}  // namespace
}  // namespace kestrum
