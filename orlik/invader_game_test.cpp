/*
 * Plays whole games without a screen, through the public methods of InvaderGame. Letters supplies
 * the initials, Dodge and Aim act as simple players, and the tests watch positions, score and
 * bases after each step or at the end. The seeds are fixed, so a run repeats exactly, but a change
 * to the timing or the random numbers can alter how these games end. The step limits in the loops
 * make a game that never finishes fail its test instead of hanging it.
 */
#include "orlik/invader_game.h"

#include <gtest/gtest.h>

namespace kestrum::orlik {
namespace {

using namespace field;

// One for each of the 32 places in a wave; after 'Z' the letters begin again.
std::vector<std::string> Letters() {
    std::vector<std::string> initials;
    for (int i = 0; i < 32; ++i) initials.push_back(std::string{static_cast<char>('A' + i % 26), 'x'});
    return initials;
}

// The first living invader in row order. It is the top left one as long as none has been shot, as
// in the test that uses it.
const Invader* Leftmost(const InvaderGame& game) {
    for (const Invader& i : game.invaders()) {
        if (i.alive) return &i;
    }
    return nullptr;
}

// Moves the base out of the way of a bomb about to land on it.
void Dodge(const InvaderGame& game, Controls& c) {
    for (const Point& bomb : game.bombs()) {
        // The base is hit within one column of its centre, so two columns leave one to spare. The
        // base goes left from a bomb above its centre or to the right of it, unless the left edge
        // is near, and right from the others.
        if (bomb.row >= kBaseRow - 4 && std::abs(bomb.col - game.baseColumn()) <= 2) {
            c.move = bomb.col >= game.baseColumn() && game.baseColumn() > kLeft + 3 ? -2 : 2;
            c.fire = false;
        }
    }
}

// Moves the base under the lowest invader that is left and fires.
Controls Aim(const InvaderGame& game) {
    const Invader* target = nullptr;
    for (const Invader& i : game.invaders()) {
        // With >= a later invader of the same row wins, so the target is the last living one of
        // the lowest row.
        if (i.alive && (target == nullptr || i.gridRow >= target->gridRow)) target = &i;
    }
    Controls c;
    if (target == nullptr) return c;
    // The second of the invader's four cells. If the base is one column off, its move of two
    // leaves it one column off on the other side, still under the invader.
    const int col = game.placeOf(*target).col + 1;
    c.move = col < game.baseColumn() ? -2 : col > game.baseColumn() ? 2 : 0;
    c.fire = std::abs(col - game.baseColumn()) <= 1;
    // Last, so that getting away from a bomb overrides aiming and firing.
    Dodge(game, c);
    return c;
}

TEST(InitialsOf, FirstAndLastWord) {
    // Covers a middle word that is skipped, a single letter, an empty name and extra spaces
    // between and around words.
    const std::pair<std::string, std::string> cases[] = {
        {"Ann Able", "AA"}, {"vic van kestrum", "VK"}, {"Bo", "BO"}, {"x", "X "}, {"", "RA"}, {"  Cy   Cole ", "CC"}};
    for (const auto& [name, initials] : cases) EXPECT_EQ(InitialsOf(name), initials) << name;
}

TEST(InvaderGame, StartsWithFourRowsOfEightCentredAndTheUsersInTurn) {
    const InvaderGame game({"AA", "BB", "CC"}, 1);
    ASSERT_EQ(game.invaders().size(), 32u);
    EXPECT_EQ(game.invaders()[0].initials, "AA");
    // Three users dealt in turn: 4 % 3 and 31 % 3 are both 1, which is "BB".
    EXPECT_EQ(game.invaders()[4].initials, "BB");
    EXPECT_EQ(game.invaders()[31].initials, "BB");
    EXPECT_EQ(game.placeOf(game.invaders()[0]), (Point{3, 17}));
    // Row 3 + 3 * 2 = 9, column 17 + 7 * 6 = 59.
    EXPECT_EQ(game.placeOf(game.invaders()[31]), (Point{9, 59}));
    EXPECT_EQ(game.baseColumn(), 39);
    EXPECT_EQ(game.bases(), 3);
    EXPECT_EQ(game.score(), 0);
    EXPECT_EQ(InvaderGame({}, 1).invaders()[5].initials, "RA");
}

TEST(InvaderGame, TheBaseStaysInsideTheField) {
    InvaderGame game(Letters(), 1);
    // From column 39 the left limit is reached after 19 steps, and from there the right one after
    // 38; the rest push against the limit.
    for (int i = 0; i < 40; ++i) game.step(Controls{-2, false});
    EXPECT_EQ(game.baseColumn(), kLeft + 1);
    for (int i = 0; i < 80; ++i) game.step(Controls{+2, false});
    EXPECT_EQ(game.baseColumn(), kRight - 1);
}

TEST(InvaderGame, TheInvadersStepSidewaysThenDownAndBack) {
    InvaderGame game(Letters(), 1);
    Point last = game.placeOf(*Leftmost(game));
    bool wentDown = false;
    // The formation ends at column 62, so 16 moves bring it to 78 and the 17th goes down. At seven
    // steps a move that is step 119, well within 400.
    for (int i = 0; i < 400 && !wentDown && !game.over(); ++i) {
        game.step({});
        const Point now = game.placeOf(*Leftmost(game));
        if (now.row == last.row) {
            EXPECT_GE(now.col, last.col) << "to the right first";
        } else {
            EXPECT_EQ(now.row, last.row + 1);
            EXPECT_EQ(now.col, last.col) << "down, not sideways, at the edge";
            EXPECT_EQ(now.col + 7 * kColumnStep + kInvaderWidth - 1, kRight);
            wentDown = true;
        }
        last = now;
    }
    ASSERT_TRUE(wentDown);
    // Twenty more steps hold two moves to the left.
    for (int i = 0; i < 20; ++i) game.step({});
    EXPECT_LT(game.placeOf(*Leftmost(game)).col, last.col) << "then to the left";
}

TEST(InvaderGame, AShotTakesTheFirstInvaderInItsWayAndScoresItsRow) {
    InvaderGame game(Letters(), 1);
    // The base moves before it fires, so the shot goes up column 37, under the cells 35 to 38. It
    // reaches the bottom row, row 9, in step 6; the invaders first move in step 7.
    game.step(Controls{-2, true});  // under column 3 of the formation
    ASSERT_TRUE(game.shot());
    int steps = 0;
    while (game.shot() && steps++ < 30) game.step({});
    EXPECT_EQ(game.score(), 10) << "the bottom row's points";
    int dead = 0;
    for (const Invader& i : game.invaders()) {
        if (!i.alive) {
            ++dead;
            EXPECT_EQ(i.gridRow, kRows - 1);
        }
    }
    EXPECT_EQ(dead, 1);
}

TEST(InvaderGame, OneShotAtATime) {
    InvaderGame game(Letters(), 1);
    game.step(Controls{0, true});
    // A copy, because shot() returns a reference to what the next step changes.
    const Point first = *game.shot();
    game.step(Controls{0, true});
    EXPECT_EQ(*game.shot(), (Point{first.row - 2, first.col})) << "two rows a step";
}

TEST(InvaderGame, TheSameControlsFromTheSameSeedPlayTheSameGame) {
    InvaderGame a(Letters(), 7);
    InvaderGame b(Letters(), 7);
    for (int i = 0; i < 600; ++i) {
        // Each player looks at its own game, so one difference would change the controls that
        // follow and spread.
        a.step(Aim(a));
        b.step(Aim(b));
    }
    EXPECT_EQ(a.score(), b.score());
    EXPECT_EQ(a.bases(), b.bases());
    EXPECT_EQ(a.bombs(), b.bombs());
    EXPECT_EQ(a.baseColumn(), b.baseColumn());
}

TEST(InvaderGame, ItEndsWhenTheInvadersReachTheBase) {
    InvaderGame game(Letters(), 1);
    // A player who only dodges: the invaders get down to the base.
    int steps = 0;
    while (!game.over() && steps++ < 20000) {
        Controls c;
        Dodge(game, c);
        game.step(c);
    }
    ASSERT_TRUE(game.over());
    ASSERT_TRUE(game.invadersLanded()) << "bases left: " << game.bases();
    int lowest = 0;
    for (const Invader& i : game.invaders()) lowest = std::max(lowest, game.placeOf(i).row);
    // Exactly the base's row, as the formation comes down one row at a time and the game stops
    // there.
    EXPECT_EQ(lowest, kBaseRow);
    EXPECT_GT(game.bases(), 0);
    const int score = game.score();
    game.step(Controls{0, true});
    EXPECT_EQ(game.score(), score) << "nothing moves once it is over";
}

// The base never moves, so bombs must use up all three before the invaders get down.
TEST(InvaderGame, BombsTakeTheBasesOneByOne) {
    InvaderGame game(Letters(), 3);
    int lowestBases = 3;
    for (int i = 0; i < 20000 && !game.over(); ++i) {
        game.step({});
        EXPECT_GE(game.bases(), lowestBases - 1) << "one base at a time";
        lowestBases = std::min(lowestBases, game.bases());
    }
    ASSERT_TRUE(game.over());
    EXPECT_FALSE(game.invadersLanded());
    EXPECT_EQ(game.bases(), 0);
}

TEST(InvaderGame, AClearedWaveBringsTheNextOneLower) {
    InvaderGame game(Letters(), 5);
    int steps = 0;
    while (game.wave() == 1 && !game.over() && steps++ < 20000) game.step(Aim(game));
    ASSERT_EQ(game.wave(), 2) << "the aiming player cleared the first wave; score " << game.score();
    // Exact, because the next wave starts in the same step as the last hit, and the loop stops
    // before anything in it can be shot.
    EXPECT_EQ(game.score(), 8 * (40 + 30 + 20 + 10));
    // The second wave starts at 2 + 1 + 1 = 4, one row below the first.
    EXPECT_EQ(game.placeOf(game.invaders()[0]).row, 4);
    EXPECT_TRUE(std::all_of(game.invaders().begin(), game.invaders().end(), [](const Invader& i) { return i.alive; }));
}

}  // namespace
}  // namespace kestrum::orlik
