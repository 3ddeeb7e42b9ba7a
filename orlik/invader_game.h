// The space-invader game's rules, apart from the screen and the clock:
// rows of invaders step sideways and down, the base moves and fires, the
// invaders drop bombs. One call of step() is one step of the game; the
// same controls from the same seed play the same game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::orlik {

namespace field {
constexpr int kTop = 2;        // the first row shots and invaders use
constexpr int kBaseRow = 20;   // the base's row; invaders reaching it end the game
constexpr int kLeft = 1;       // the columns inside the frame
constexpr int kRight = 78;
constexpr int kColumns = 8;    // invaders in a row
constexpr int kRows = 4;
constexpr int kInvaderWidth = 4;  // "/JS\"
constexpr int kColumnStep = 6;
constexpr int kRowStep = 2;
}  // namespace field

struct Point {
    int row = 0;
    int col = 0;
    bool operator==(const Point&) const = default;
};

struct Invader {
    int gridRow = 0;
    int gridCol = 0;
    std::string initials;  // two characters
    bool alive = true;
};

// What the player did during one step: columns moved (left negative),
// and whether Space was pressed.
struct Controls {
    int move = 0;
    bool fire = false;
};

class InvaderGame {
public:
    // `initials` are handed to the invaders in turn (row by row); none
    // gives every invader "RA". `seed` picks where bombs fall.
    InvaderGame(std::vector<std::string> initials, std::uint32_t seed);

    void step(const Controls& controls);

    bool over() const { return over_; }
    // Why it is over: the invaders reached the base (else the last base
    // was bombed).
    bool invadersLanded() const { return landed_; }
    int score() const { return score_; }
    int bases() const { return bases_; }
    int wave() const { return wave_; }
    int baseColumn() const { return baseCol_; }
    const std::optional<Point>& shot() const { return shot_; }
    const std::vector<Point>& bombs() const { return bombs_; }
    const std::vector<Invader>& invaders() const { return invaders_; }
    // The screen position of an invader's first cell.
    Point placeOf(const Invader& invader) const;
    // Turns over each time the invaders step, so they can be drawn moving.
    int pose() const { return moves_ % 2; }
    // Steps between two sideways steps of the invaders: fewer as they are
    // shot down and in later waves.
    int stepsPerMove() const;

private:
    void startWave();
    void moveShot();
    bool shotHits();
    void moveBombs();
    void dropBomb();
    void moveInvaders();
    int alive() const;
    std::uint32_t nextRandom();

    std::vector<std::string> initials_;
    std::uint32_t random_;
    std::vector<Invader> invaders_;
    int offsetRow_ = 0;
    int offsetCol_ = 0;
    int direction_ = 1;
    int baseCol_ = 39;
    std::optional<Point> shot_;
    std::vector<Point> bombs_;
    long steps_ = 0;
    int moves_ = 0;
    int score_ = 0;
    int bases_ = 3;
    int wave_ = 0;
    bool over_ = false;
    bool landed_ = false;
};

// A user's initials for an invader: the first letters of the first and
// the last word of the name, or the first two of a one-word name,
// capitalised.
std::string InitialsOf(const std::string& name);

}  // namespace kestrum::orlik
