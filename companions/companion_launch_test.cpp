// The companion launches: the argument vector ORLIK.EXE gets for each item,
// the screen shown while it runs, and what clears the screen afterwards.
#include "companions/companion_launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/ui/screen_library.h"
#include "tests/testkit/testkit.h"

namespace kestrum::companions {
namespace {

namespace fs = std::filesystem;

// Image k of the fixture library is filled with the letter 'A' + k, so the
// image on the screen can be told by any cell it draws.
std::string LetteredLibrary() {
    std::string bytes;
    for (int image = 0; image < 13; ++image) {
        for (int cell = 0; cell < 2000; ++cell) {
            bytes += static_cast<char>('A' + image);
            bytes += static_cast<char>(0x1E);
        }
    }
    return bytes;
}

// A stand-in companion in the current directory that writes its arguments,
// one a line, to orlik-args.txt.
void FakeCompanion(const std::string& dir) {
    const std::string path = dir + "/ORLIK.EXE";
    testkit::WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > orlik-args.txt\n");
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class CompanionLaunch : public ::testing::Test {
protected:
    testkit::TempDir work;
    testkit::ScopedCwd cwd{work.path()};
    testkit::HeadlessContext ctx{"", {"PATH=/usr/bin:/bin"}};
    Kestrum& k = ctx.k;

    void SetUp() override {
        testkit::WriteBytes(work / "KESTRUM.OVR", LetteredLibrary());
        FakeCompanion(work.path());
        k.ra.raDirectory = "C:\\RA";
        k.ra.sysinfoPath = "C:\\RA\\SYSINFO.BBS";
        k.ra.lastcallPath = "C:\\RA\\LASTCALL.BBS";
        k.ra.userBase = "D:\\USERS\\";
        console::SHOWSCREEN(k, 1);  // the menu the item is started from: all 'B'
    }

    std::string ArgumentsSeen() const {
        const std::string path = work / "orlik-args.txt";
        return testkit::Exists(path) ? testkit::ReadBytes(path) : "(not run)";
    }
    bool RowsBlank() const {
        for (int r = 0; r < 24; ++r) {
            if (ctx.rowText(r) != std::string(80, ' ') || ctx.attrAt(r, 79) != 0) return false;
        }
        return true;
    }
};

struct LaunchCase {
    bool systemMenu;
    int index;
    std::string trace;      // the RUN line
    std::string arguments;  // as the companion received them
    char row24;             // the letter left on row 24: the image shown, or 'B' for none
    bool wiped;             // rows 0-23 blank afterwards
};

TEST_F(CompanionLaunch, EachItemStartsItsCommandAndClearsUpAfterIt) {
    const LaunchCase cases[] = {
        {true, 0, "RUN ORLIK.EXE USAGE", "USAGE\n", 'B', true},
        {true, 1, "RUN ORLIK.EXE SYS C:\\RA\\SYSINFO.BBS!D:\\USERS\\USERS.BBS",
         "SYS\nC:\\RA\\SYSINFO.BBS!D:\\USERS\\USERS.BBS\n", 'J', true},
        {true, 2, "RUN ORLIK.EXE LAS C:\\RA\\LASTCALL.BBS", "LAS\nC:\\RA\\LASTCALL.BBS\n", 'K', true},
        {false, 0, "RUN ORLIK.EXE GAM D:\\USERS\\USERS.BBS", "GAM\nD:\\USERS\\USERS.BBS\n", 'B', false},
        {false, 1, "RUN ORLIK.EXE TYA D:\\USERS\\USERS.BBS", "TYA\nD:\\USERS\\USERS.BBS\n", 'L', true},
        {false, 2, "RUN ORLIK.EXE TYB D:\\USERS\\USERS.BBS", "TYB\nD:\\USERS\\USERS.BBS\n", 'L', true},
        {false, 3, "RUN ORLIK.EXE TYC D:\\USERS\\USERS.BBS", "TYC\nD:\\USERS\\USERS.BBS\n", 'L', true},
        {false, 4, "RUN ORLIK.EXE TYD D:\\USERS\\USERS.BBS", "TYD\nD:\\USERS\\USERS.BBS\n", 'L', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        fs::remove(work / "orlik-args.txt");
        console::SHOWSCREEN(k, 1);
        k.con.setCursorVisible(true);
        (c.systemMenu ? SystemMenuItems() : ExtrasMenuItems())[static_cast<std::size_t>(c.index)].action(k);
        EXPECT_EQ(ArgumentsSeen(), c.arguments);
        const auto& lines = ctx.backend.traceLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.trace), lines.end());
        EXPECT_EQ(lines.back(), "RAN 0");
        EXPECT_EQ(ctx.rowText(24)[0], c.row24);
        EXPECT_EQ(RowsBlank(), c.wiped);
        if (!c.wiped) {
            EXPECT_EQ(ctx.rowText(10), std::string(80, 'B')) << "the menu stays as it was";
            EXPECT_FALSE(k.con.cursorVisible()) << "the game leaves the cursor hidden";
        } else {
            EXPECT_TRUE(k.con.cursorVisible()) << "the cursor stays as the companion left it";
        }
    }
}

TEST_F(CompanionLaunch, LongPathsArePassedWhole) {
    k.ra.userBase = "D:\\" + std::string(60, 'U') + "\\";
    const std::string argument = k.ra.sysinfoPath + "!" + k.ra.userBase + "USERS.BBS";
    ASSERT_GT(argument.size() + 14, 80u) << "the line would have been cut at 80";
    SystemMenuItems()[1].action(k);
    EXPECT_EQ(ArgumentsSeen(), "SYS\n" + argument + "\n");
}

TEST_F(CompanionLaunch, AMissingCompanionIsNamedUntilAKey) {
    fs::remove(work / "ORLIK.EXE");
    // The script has no key to give: the run ends in the wait, before the wipe.
    EXPECT_THROW(ExtrasMenuItems()[2].action(k), host::ProgramEnd);
    EXPECT_EQ(ctx.backend.traceLines().back(), "RAN not-found");
    EXPECT_NE(ctx.dump().find("ORLIK.EXE not in the working folder, on PATH or beside kestrum - press a key"), std::string::npos)
        << ctx.dump();
}

}  // namespace
}  // namespace kestrum::companions
