// The program frame through the built program: the menu ring on the real
// screen library, Run RAMGR, About, the exit sequence, the first-run node
// dialogue, and the hand-over to the mass changes and the checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using Result = testkit::Run;

// Plays key scripts through the built program and judges it by its trace, its last screen and the
// files it leaves. Menus sets up the data files, Start makes one run to the end of its keys, and
// the tests compare that run with fixed text or with a shorter baseline run. Since a script may
// stop in the middle of a menu or dialogue, a last trace line of "END keys-exhausted" means the
// program was still waiting for a key, and "END exit" means it left by itself. Files in the
// working folder carry over between the runs of one test, so several tests remove them in between.
constexpr unsigned char kHighlight = 1 + 16 * 7;

// A drive C with RA\CONFIG.RA and RA\MSGBASE\USERS.BBS, and a working
// folder with USAGE.CFG and KESTRUM.OVR. Every script starts with the key
// that leaves the title screen.
class Menus : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        std::vector<demo::UserFixture> users(3);
        users[0].name = "Ann Able";
        users[1].name = "Bob Baker";
        users[2].name = "Cy Cable";
        WriteUsers(UserBytes(users));
        WriteConfig();
    }

    // Each call begins again at the title screen, so a script has to repeat the whole path to the
    // menu it wants.
    Result Start(const std::string& keys) { return Site::Start(keys); }

    // A stand-in program in the working folder that writes its arguments,
    // one a line, to `out`.
    void FakeProgram(const std::string& name, const std::string& out) {
        const std::string path = work + "/" + name;
        // printf uses its format once even with no arguments, so a program started without any
        // leaves a single newline, and one started with -U leaves "-U" and a newline. `out` is a
        // relative name: the file lands in the working folder only if the program is started
        // there.
        testkit::WriteBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + "\n");
        // Only adds the owner's bits; without the execute bit the script could not be started.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    }

    // The labels carry their trailing blanks because the comparison is as wide as `text`. The
    // colour is read from the first cell alone: 1 + 16 * 7 = 113, blue on light grey.
    static bool Highlighted(const Result& run, int row, int col, const std::string& text) {
        return run.cells(row, col, static_cast<int>(text.size())) == text && run.attr(row, col) == kHighlight;
    }
    // Counts only this exact tone, so a sound of another pitch or length does not disturb the sums
    // below.
    static long Clicks(const Result& run) { return std::count(run.trace.begin(), run.trace.end(), "TONE 10 1400"); }
};

TEST_F(Menus, EveryMenuOfTheRingShowsItsItemsOnItsScreen) {
    struct Case {
        std::string keys;  // after the title key
        int row, col;
        std::string item, description;
    };
    // The columns 2, 13, 23, 31 and 45 tell the five menus apart. Two Rights reach column 23 and
    // two Lefts column 31, so Left from the main menu wraps to the last one. The Down moves each
    // bar off the item it opens on.
    const Case cases[] = {
        {"<Down>", 4, 2, " About       ", "  ABOUT KESTRUM v1.02 - What It Can Do For Your User Base And Your BBS  "},
        {"<Right> <Down>", 6, 13, " Greater Than Security",
         " Make Changes To USERS Who's SECURITY Is GREATER Then Security You Enter"},
        {"<Right> <Right> <Down>", 6, 23, " System Calls  ",
         " Edit Or Compair SYSTEM Call Count With The Count Recorded By USERS.BBS "},
        {"<Left> <Left> <Down>", 9, 31, " Type A         ",
         "  Create A Text File Of Your Users Name And Both DATA/VOICE Ph. Number  "},
        {"<Left> <Down>", 6, 45, " Birth Date     ",
         "            Look For Users That Have The EXACT SAME Birth Date          "},
    };
    for (const auto& c : cases) {
        const Result run = Start("<Space> " + c.keys);
        EXPECT_EQ(run.trace.back(), "END keys-exhausted") << c.keys;
        EXPECT_TRUE(Highlighted(run, c.row, c.col, c.item)) << c.keys << "\n" << run.dump;
        // The expected texts are padded to all 72 cells, so remains of a longer description would
        // show up.
        EXPECT_EQ(run.cells(23, 3, 72), c.description) << c.keys;
    }
}

TEST_F(Menus, AWalkRoundTheRingBothWaysKeepsEachHighlight) {
    // Main on Exit, then right round the ring moving each bar, then left
    // round back: main shows Exit again and security its own item.
    const std::string there = "<Space> <Up> <Right> <Down> <Down> <Right> <Up> <Right> <Up> <Right> <Down> <Right>";
    const Result round = Start(there);
    // The main menu has rows 3 to 5, so Up from Run RAMGR wraps to Exit on row 5.
    EXPECT_TRUE(Highlighted(round, 5, 2, " Exit        ")) << round.dump;
    // The script has twelve keys; the first leaves the title without a click and each of the other
    // eleven clicks once.
    EXPECT_EQ(Clicks(round), 11);
    // Four Lefts from main pass columns 45, 31 and 23 and stop at security, where two Downs had
    // moved the bar from row 5 to row 7.
    const Result back = Start(there + " <Left> <Left> <Left> <Left>");
    EXPECT_TRUE(Highlighted(back, 7, 13, " Less Than Security   ")) << back.dump;
    // Three Lefts stop at the system menu, whose bar the earlier Up had wrapped to its last item.
    const Result wrapped = Start(there + " <Left> <Left> <Left> <Down>");
    EXPECT_TRUE(Highlighted(wrapped, 5, 23, " System Usage  ")) << "Down on the last system item wraps";
}

TEST_F(Menus, EscapeOnlyClicksInMainAndLeavesFromTheOthers) {
    const Result main = Start("<Space> <Esc> <x27>");
    EXPECT_EQ(main.trace.back(), "END keys-exhausted");
    // Both keys click, yet the program neither ends nor moves the bar.
    EXPECT_EQ(Clicks(main), 2);
    EXPECT_TRUE(Highlighted(main, 3, 2, " Run RAMGR   "));

    // The reference run: leaving through the Exit item. The scripts below visit each of the four
    // other menus and must end on the same screen.
    const Result exitItem = Start("<Space> <Up> <Enter>");
    EXPECT_EQ(exitItem.trace.back(), "END exit");
    for (const char* keys : {"<Space> <Left> <Esc>", "<Space> <Left> <Left> <x27>", "<Space> <Right> <x27>",
                             "<Space> <Right> <Right> <Esc>"}) {
        const Result run = Start(keys);
        EXPECT_EQ(run.trace.back(), "END exit") << keys;
        EXPECT_EQ(run.dump, exitItem.dump) << keys;
        EXPECT_EQ(run.exitStatus, 0);
    }
}

TEST_F(Menus, TheExitScreenFollowsQd) {
    FakeProgram("QD.EXE", "qd-args.txt");
    const Result run = Start("<Space> <Up> <Enter>");
    EXPECT_TRUE(run.traced("RUN QD.EXE"));
    EXPECT_TRUE(run.traced("RAN 0"));
    EXPECT_EQ(testkit::ReadBytes(work + "/qd-args.txt"), "\n") << "QD.EXE gets no arguments";
    EXPECT_EQ(run.row(0), std::string(80, ' '));
    EXPECT_EQ(run.row(1), "-:Thankyou for using KESTRUM v1.02" + std::string(46, ' '));
    EXPECT_EQ(run.attr(1, 0), 7);
    // The screen has rows 0 to 24; row(25) is the dump's line about the cursor.
    for (int r = 2; r < 25; ++r) EXPECT_EQ(run.row(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(run.row(25), "cursor 2 0 visible");
    EXPECT_EQ(run.exitStatus, 0);
}

// A host without QD.EXE: the exit takes no key for it; its last screen
// says where QD.EXE was looked for, under the thank-you line, and the
// cursor stands under that.
TEST_F(Menus, AMissingQdIsNamedOnTheExitScreenWithoutAKey) {
    const Result run = Start("<Space> <Up> <Enter>");
    EXPECT_EQ(run.trace.back(), "END exit") << run.dump;
    EXPECT_TRUE(run.traced("RUN QD.EXE"));
    EXPECT_TRUE(run.traced("RAN not-found"));
    const std::string note = "QD.EXE was not found in the working folder, on PATH or beside kestrum";
    const std::string rows[] = {"", "-:Thankyou for using KESTRUM v1.02", "", note};
    for (int r = 0; r < 25; ++r) {
        // Rows past the fourth are expected blank, and every row is padded to 80 cells, so
        // leftovers of the menu anywhere would fail.
        std::string expected = r < 4 ? rows[r] : "";
        expected.resize(80, ' ');
        EXPECT_EQ(run.row(r), expected) << "row " << r;
        EXPECT_EQ(run.attr(r, 0), 7) << "row " << r;
    }
    EXPECT_EQ(run.row(25), "cursor 4 0 visible");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST_F(Menus, EnterOnReservedOnlyClicks) {
    // The same script without the two Enters: the screens must match to the last cell, and the
    // only difference allowed is two more clicks.
    const Result before = Start("<Space> <Left> <Left> <Up>");
    const Result run = Start("<Space> <Left> <Left> <Up> <Enter> <Enter>");
    EXPECT_EQ(Clicks(run), Clicks(before) + 2);
    EXPECT_EQ(run.dumpRaw, before.dumpRaw);
    // rfind with position 0 matches only at the start of a line, so this counts launches of the
    // companion.
    EXPECT_EQ(std::count_if(run.trace.begin(), run.trace.end(), [](const std::string& l) { return l.rfind("RUN ORLIK", 0) == 0; }), 0);
}

TEST_F(Menus, AboutShowsItsScreenUntilAKeyAndRestoresTheMenu) {
    const Result menu = Start("<Space> <Down>");
    // The keys end while About is up, which makes its screen and the saved menu file visible to
    // the checks.
    const Result about = Start("<Space> <Down> <Enter>");
    EXPECT_EQ(about.cells(23, 34, 15), " Press Any Key ");
    EXPECT_EQ(about.attr(23, 34), 15);
    EXPECT_EQ(about.cells(24, 31, 49), std::string(49, ' '));
    EXPECT_TRUE(testkit::Exists(work + "/KESTRUM.$$$")) << "the saved menu, while About waits";

    // Left serves as About's "any key". Had the menu received it too, the bar would be in another
    // menu and the dumps would differ.
    const Result restored = Start("<Space> <Down> <Enter> <Left>");
    EXPECT_EQ(restored.dumpRaw, menu.dumpRaw) << restored.dump;
    EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.$$$"));
    // The two clicks are those of Down and Enter.
    EXPECT_EQ(Clicks(restored), 2) << "About's key does not click";
    EXPECT_EQ(restored.row(25), "cursor 0 0 hidden");
}

TEST_F(Menus, RunRamgrPassesMinusUAndRestoresTheMenu) {
    const Result menu = Start("<Space>");
    // Found in the current directory as named, lower-cased or without .EXE.
    for (const char* name : {"RAMGR.EXE", "ramgr"}) {
        SCOPED_TRACE(name);
        FakeProgram(name, "ramgr-args.txt");
        // A stale file must not be mistaken for the saved menu: the screen after the run has to
        // equal the fresh menu, and the file has to be gone.
        testkit::WriteBytes(work + "/KESTRUM.$$$", "left over from an earlier run");
        const Result run = Start("<Space> <Enter>");
        EXPECT_TRUE(run.traced("RUN RAMGR.EXE -U"));
        EXPECT_TRUE(run.traced("RAN 0"));
        EXPECT_EQ(testkit::ReadBytes(work + "/ramgr-args.txt"), "-U\n");
        EXPECT_EQ(run.dumpRaw, menu.dumpRaw);
        EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.$$$"));
        // Both go before the next round, so that the second name is tried alone and its arguments
        // cannot be those of the first.
        fs::remove(work + "/" + name);
        fs::remove(work + "/ramgr-args.txt");
    }
    // The main menu's key loop goes on: the next key moves the bar.
    FakeProgram("RAMGR.EXE", "ramgr-args.txt");
    const Result next = Start("<Space> <Enter> <Down>");
    EXPECT_TRUE(Highlighted(next, 4, 2, " About       "));
}

TEST_F(Menus, AMissingRamgrIsNamedUntilAKeyThenTheMenuIsAsItWas) {
    const Result menu = Start("<Space>");
    const Result waiting = Start("<Space> <Enter>");
    EXPECT_TRUE(waiting.traced("RAN not-found"));
    EXPECT_EQ(waiting.trace.back(), "END keys-exhausted") << "it waits for a key";
    EXPECT_NE(waiting.dump.find("RAMGR.EXE not found - E edits users here, any other key goes back"), std::string::npos)
        << waiting.dump;
    // Space stands for any key but E, which would open the user editor instead.
    const Result run = Start("<Space> <Enter> <Space>");
    EXPECT_EQ(run.dumpRaw, menu.dumpRaw);
}

TEST_F(Menus, AFirstRunAsksForTheNodesBeforeTheTitle) {
    // Without this file the start-up asks for the nodes.
    fs::remove(work + "/USAGE.CFG");
    testkit::WriteBytes(drive + "/RA/NODE1/TIMELOG.BBS", "");
    testkit::WriteBytes(drive + "/RA/NODE2/TIMELOG.BBS", "");
    // NODE9 has no folder, unlike NODE1 and NODE2, so the answer is refused and nothing may be
    // saved yet.
    const Result refused = Start("2 <Enter> C:\\RA\\NODE9 <Enter>");
    EXPECT_NE(refused.dump.find("WRONG! Line 1 is NOT stored there, Try again!"), std::string::npos);
    EXPECT_FALSE(testkit::Exists(work + "/USAGE.CFG"));

    const Result run = Start("2 <Enter> C:\\ra\\node1\\ <Enter> <Space> <Space>");
    // One typed path yields both lines: the trailing backslash is dropped, the typed lower case is
    // kept, and node2 is worked out from node1.
    EXPECT_EQ(testkit::ReadBytes(work + "/USAGE.CFG"), "C:\\ra\\node1\r\nC:\\ra\\node2\r\n");
    EXPECT_TRUE(Highlighted(run, 3, 2, " Run RAMGR   ")) << "start-up goes on to the main menu";

    // With no keys at all, the title is already showing.
    const Result again = Start("");
    EXPECT_EQ(again.cells(3, 30, 11), "Vic Kestrum") << "no dialogue once the file is there";
}

TEST_F(Menus, SecurityItemsHandOverAndComeBackToTheSecurityMenu) {
    // Equal To Security asks for its value in the entry box; Escape cancels
    // and the security menu is entered afresh on the same item.
    const Result asking = Start("<Space> <Right> <Enter>");
    // 15 + 16 * 1 = 31, white on blue: the entry box's colour, where the menu's highlight would be
    // 113.
    EXPECT_EQ(asking.attr(6, 7), 15 + 16 * 1) << asking.dump;
    const Result back = Start("<Space> <Right> <Enter> <Esc>");
    EXPECT_TRUE(Highlighted(back, 5, 13, " Equal To Security    ")) << back.dump;
}

TEST_F(Menus, ChecksRunFromTheChecksMenuAndComeBackToIt) {
    // Left opens the last menu and two Ups wrap to its last item but one, Password on row 12. The
    // Escape is taken by the check; in the menu itself it would have ended the program.
    const Result run = Start("<Space> <Left> <Up> <Up> <Enter> <Esc>");
    EXPECT_TRUE(testkit::Exists(work + "/PASS.DUP")) << "the password check wrote its report";
    EXPECT_TRUE(Highlighted(run, 12, 45, " Password       ")) << run.dump;
}

}  // namespace
}  // namespace kestrum
