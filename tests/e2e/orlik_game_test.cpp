// The companion's game through the built programs: headless, one step per
// key of the script, so a script plays the same game every time.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

const std::string kUsers = "C:\\RA\\MSGBASE\\USERS.BBS";
// These are raw screen bytes, so they are compared with cells(). The expectations that use text()
// are written as Unicode glyphs instead.
const std::string kBase = "\xDC\xDB\xDC";

// Each key is followed by a space, so the result can be joined straight to more keys. Zero times
// gives an empty string.
std::string Repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += key + " ";
    return keys;
}

class OrlikGame : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        // The names cover the cases for initials: two words, a deleted user, a single lower-case
        // word and three words.
        std::vector<demo::UserFixture> users(4);
        users[0].name = "Ann Able";
        users[1].name = "Gone Away";
        users[1].attributes1 = demo::Attr1::deleted;
        users[2].name = "bo";
        users[3].name = "Cy van Cole";
        WriteUsers(UserBytes(users));
    }
    testkit::Run Game(const std::string& keys, const std::string& users = kUsers) const {
        return testkit::RunOrlik(testkit::RunOptions(keys, work, Environment()), {"GAM", users});
    }
};

TEST_F(OrlikGame, InvadersCarryTheUsersInitials) {
    const testkit::Run run = Game("");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(run.text(0, 65, 13), "╡ TAKE FIVE ╞");
    EXPECT_EQ(run.text(1, 3, 12), "SCORE      0");
    // "bo" gives its first two letters in capitals, and "Cy van Cole" the first letters of its
    // first and last words. With three names left, the fourth invader starts again at AA.
    EXPECT_EQ(run.text(3, 17, 22), "/AA\\  /BO\\  /CC\\  /AA\\") << "deleted users are left out";
    EXPECT_EQ(run.attr(3, 17), 12);
    EXPECT_EQ(run.attr(9, 17), 10) << "each row its colour";
    EXPECT_EQ(run.cells(20, 38, 3), kBase);
}

TEST_F(OrlikGame, EachKeyIsOneStep) {
    const testkit::Run moved = Game(Repeat("<Left>", 3));
    // Three steps of two columns take the base from 38 to 32.
    EXPECT_EQ(moved.cells(20, 32, 3), kBase);
    EXPECT_EQ(moved.text(3, 17, 4), "/AA\\") << "not yet time for the invaders to step";
    // Seven steps bring the invaders' first step: one column on.
    const testkit::Run stepped = Game(Repeat(".", 7));
    // The invader has moved from column 17 to 18 and its sides have swapped, while the dots, which
    // move nothing, leave the base at 38.
    EXPECT_EQ(stepped.text(3, 18, 4), "\\AA/");
    EXPECT_EQ(stepped.cells(20, 38, 3), kBase);
}

TEST_F(OrlikGame, SpaceFiresAndAHitScores) {
    // One <Left> puts the base at columns 36 to 38, below the fourth invader of the top row, which
    // starts at 35 to 38. Ten more steps give the shot time to arrive.
    const testkit::Run run = Game("<Left> <Space> " + Repeat(".", 10));
    EXPECT_EQ(run.text(1, 3, 12), "SCORE     10");
    const std::string same = Game("<Left> <Space> " + Repeat(".", 10)).dumpRaw;
    EXPECT_EQ(run.dumpRaw, same) << "the same script plays the same game";
}

TEST_F(OrlikGame, EscapeLeavesAtOnce) {
    const testkit::Run run = Game(". . <Esc> <Left> <Left>");
    EXPECT_EQ(run.exitStatus, 0);
    // "END done" rather than "END keys-exhausted" shows that the game stopped by itself with two
    // keys still unread.
    EXPECT_EQ(run.trace.back(), "END done");
    EXPECT_EQ(run.cells(20, 38, 3), kBase) << "the keys after Escape are not played";
}

TEST_F(OrlikGame, ItEndsWithTheScoreAndAKey) {
    const std::string before = ReadUsers();
    // The script is far longer than the game lasts, so one of the spare dots serves as the key
    // that closes the final box.
    const testkit::Run over = Game(Repeat(".", 6000));
    EXPECT_EQ(over.exitStatus, 0);
    EXPECT_EQ(over.trace.back(), "END done") << "a key after the game's end closes it";
    std::string box;
    // The rows are joined with a bar, so a phrase has to stand whole on one row to be found.
    for (int r = 9; r <= 12; ++r) box += testkit::Glyphs(over.row(r), 23, 34) + "|";
    EXPECT_NE(box.find("Score 0 in wave 1"), std::string::npos) << over.dump;
    EXPECT_NE(box.find("Your last base is gone."), std::string::npos) << "a base that never moves is bombed\n" << box;
    EXPECT_EQ(over.text(8, 20, 13), "┌─ GAME OVER ");
    EXPECT_EQ(ReadUsers(), before) << "the user base is only read";
}

TEST_F(OrlikGame, AUserFileItCannotReadIsNamed) {
    const std::pair<std::string, std::string> cases[] = {
        {"missing", "Opening C:\\RA\\MSGBASE\\USERS.BBS: the file does not exist"},
        {"partial", "C:\\RA\\MSGBASE\\USERS.BBS holds 500 bytes: not a whole number of 1016-byte user records"},
    };
    for (const auto& [kind, said] : cases) {
        SCOPED_TRACE(kind);
        if (kind == "missing") fs::remove(usersPath);
        else testkit::WriteBytes(usersPath, std::string(500, 'x'));
        // The one key is for the notice, which waits for it before the program ends with status 1.
        // No game step is played.
        const testkit::Run run = Game("<Space>");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(testkit::NoticeText(run), said + " Press A Key!");
        EXPECT_EQ(run.trace.back(), "END could-not");
    }
}

TEST_F(OrlikGame, WithoutATerminalItEndsAtOnce) {
    // The options are filled in by hand rather than through RunOrlik, with an empty script and the
    // companion's binary set in place of the default.
    testkit::RunOptions options("", work, Environment());
    options.binary = testkit::OrlikBinary();
    options.arguments = std::vector<std::string>{"GAM", kUsers};
    const testkit::Run run = testkit::RunKestrum(options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.stderrText.rfind("orlik: GAM needs a terminal", 0), 0u) << run.stderrText;
}

TEST_F(OrlikGame, KestrumsTakeFiveItemRunsIt) {
    // Two scripts are at work: this one is played by the companion, and the one below walks the
    // menus to the item that starts it.
    const testkit::HeadlessCompanion companion("<Left> <Space> . . <Esc>");
    std::vector<std::string> env = Environment();
    env.push_back(companion.pathEntry());
    const testkit::Run run = testkit::RunKestrum(testkit::RunOptions("<Space> <Left> <Left> <Enter>", work, env));
    EXPECT_TRUE(run.traced("RUN ORLIK.EXE GAM " + kUsers));
    EXPECT_TRUE(run.traced("RAN 0"));
    const testkit::Run game = companion.lastRun();
    EXPECT_EQ(game.trace.back(), "END done");
    // Column 36 is 38 less one <Left>, so the companion did play its own script.
    EXPECT_EQ(game.cells(20, 36, 3), kBase);
}

}  // namespace
}  // namespace kestrum
