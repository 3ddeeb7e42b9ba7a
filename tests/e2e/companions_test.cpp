// The companion launches through the built program: each item's command
// line from the paths of a crafted CONFIG.RA, and the menu it returns to.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using Result = testkit::Run;

class Companions : public ::testing::Test, protected testkit::Site {
protected:
    demo::ConfigFixture config;

    void SetUp() override {
        // The companion stand-in writes its arguments, one a line.
        const std::string orlik = work + "/ORLIK.EXE";
        testkit::WriteBytes(orlik, "#!/bin/sh\nprintf '%s\\n' \"$@\" > orlik-args.txt\n");
        fs::permissions(orlik, fs::perms::owner_all, fs::perm_options::add);
    }

    // The user base lives where CONFIG.RA says; the RA variable is given
    // without a trailing backslash.
    Result Start(const std::string& keys) {
        demo::UserFixture u;
        u.name = "Ann Able";
        PlaceUserBase(config.messageBaseDir);
        WriteUsers(UserBytes({u}));
        WriteConfig(config);
        fs::remove(work + "/orlik-args.txt");
        return Site::Start(keys);
    }
    std::string ArgumentsSeen() const {
        const std::string path = work + "/orlik-args.txt";
        return testkit::Exists(path) ? testkit::ReadBytes(path) : "(not run)";
    }
};

TEST_F(Companions, EveryItemStartsItsCommandLineAndReturnsToItsMenu) {
    config.messageBaseDir = "C:\\BBS\\USERS\\";
    struct Case {
        std::string keys;  // from the main menu to the item
        std::string run;   // the trace's RUN line
        std::string arguments;
        int row, col;  // where the item stands highlighted afterwards
    };
    const std::string usersBbs = "C:\\BBS\\USERS\\USERS.BBS";
    const Case cases[] = {
        {"<Right> <Right>", "RUN ORLIK.EXE USAGE", "USAGE\n", 5, 23},
        {"<Right> <Right> <Down>", "RUN ORLIK.EXE SYS C:\\RA\\SYSINFO.BBS!" + usersBbs,
         "SYS\nC:\\RA\\SYSINFO.BBS!" + usersBbs + "\n", 6, 23},
        {"<Right> <Right> <Up>", "RUN ORLIK.EXE LAS C:\\RA\\LASTCALL.BBS", "LAS\nC:\\RA\\LASTCALL.BBS\n", 7, 23},
        {"<Left> <Left>", "RUN ORLIK.EXE GAM " + usersBbs, "GAM\n" + usersBbs + "\n", 5, 31},
        {"<Left> <Left> <Down>", "RUN ORLIK.EXE TYA " + usersBbs, "TYA\n" + usersBbs + "\n", 9, 31},
        {"<Left> <Left> <Down> <Down>", "RUN ORLIK.EXE TYB " + usersBbs, "TYB\n" + usersBbs + "\n", 10, 31},
        {"<Left> <Left> <Down> <Down> <Down>", "RUN ORLIK.EXE TYC " + usersBbs, "TYC\n" + usersBbs + "\n", 11, 31},
        {"<Left> <Left> <Up> <Up>", "RUN ORLIK.EXE TYD " + usersBbs, "TYD\n" + usersBbs + "\n", 12, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const Result run = Start("<Space> " + c.keys + " <Enter>");
        EXPECT_TRUE(run.traced(c.run));
        EXPECT_TRUE(run.traced("RAN 0"));
        EXPECT_EQ(ArgumentsSeen(), c.arguments);
        EXPECT_EQ(run.trace.back(), "END keys-exhausted");
        EXPECT_EQ(run.attr(c.row, c.col), 1 + 16 * 7) << "the menu is back with the same item\n" << run.dump;
    }
}

TEST_F(Companions, ALongUserBasePathIsPassedWhole) {
    const std::string dir = std::string(27, 'L') + "\\" + std::string(27, 'M');
    config.messageBaseDir = "C:\\" + dir + "\\";
    const std::string argument = "C:\\RA\\SYSINFO.BBS!C:\\" + dir + "\\USERS.BBS";
    const Result run = Start("<Space> <Right> <Right> <Down> <Enter>");
    ASSERT_GT(("ORLIK.EXE SYS " + argument).size(), 80u);
    EXPECT_TRUE(run.traced("RUN ORLIK.EXE SYS " + argument));
    EXPECT_EQ(ArgumentsSeen(), "SYS\n" + argument + "\n");
}

}  // namespace
}  // namespace kestrum
