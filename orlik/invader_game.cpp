/*
 * Plays the game on a grid of character cells, counting time in calls of step(). A wave is one
 * formation: the invaders keep their grid places, and a shared offset moves them all, so placeOf
 * gives the current cell of any of them. step() moves the base, the shot, the bombs and the
 * invaders in that order, and the intervals between moves come from the running count steps_.
 * Score, bases and steps_ carry on from wave to wave, while startWave sets up the formation and
 * removes the shot and the bombs.
 */
#include "orlik/invader_game.h"

#include <algorithm>

namespace kestrum::orlik {

using namespace field;

namespace {

// 7 * 6 + 4 = 46 columns.
constexpr int kFormationWidth = (kColumns - 1) * kColumnStep + kInvaderWidth;
constexpr int kPoints[kRows] = {40, 30, 20, 10};
// Bombs fall one row every this many steps; a shot rises this many rows a
// step.
constexpr int kBombPace = 2;
constexpr int kShotPace = 2;

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string InitialsOf(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, so it is stored like the others.
    for (char c : name + " ") {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.empty()) return "RA";
    if (words.size() == 1) {
        const std::string& w = words.front();
        // A one-letter name gets a blank, to keep the initials two characters wide.
        return std::string{Capital(w[0]), w.size() > 1 ? Capital(w[1]) : ' '};
    }
    return std::string{Capital(words.front()[0]), Capital(words.back()[0])};
}

// The lowest bit is set because xorshift would stay at 0 for good; seeds 6 and 7 therefore play
// alike.
InvaderGame::InvaderGame(std::vector<std::string> initials, std::uint32_t seed)
    : initials_(std::move(initials)), random_(seed | 1u) {
    if (initials_.empty()) initials_.push_back("RA");
    startWave();
}

std::uint32_t InvaderGame::nextRandom() {
    // xorshift32: enough to scatter bombs, and the same every run.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
}

void InvaderGame::startWave() {
    ++wave_;
    invaders_.clear();
    // Each wave goes on where the one before stopped: with 40 initials, wave 2 starts at number 32
    // and wraps round after eight.
    std::size_t next = static_cast<std::size_t>(wave_ - 1) * kRows * kColumns;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            invaders_.push_back(Invader{r, c, initials_[next++ % initials_.size()], true});
        }
    }
    // Each wave starts a row lower, down to five rows lower.
    offsetRow_ = kTop + 1 + std::min(wave_ - 1, 5);
    // Centred: 1 + (78 - 46) / 2 = 17.
    offsetCol_ = kLeft + (kRight - kLeft + 1 - kFormationWidth) / 2;
    direction_ = 1;
    shot_.reset();
    bombs_.clear();
}

Point InvaderGame::placeOf(const Invader& invader) const {
    return Point{offsetRow_ + invader.gridRow * kRowStep, offsetCol_ + invader.gridCol * kColumnStep};
}

int InvaderGame::alive() const {
    return static_cast<int>(std::count_if(invaders_.begin(), invaders_.end(), [](const Invader& i) { return i.alive; }));
}

// A full first wave steps every 32 / 6 + 2 = 7 steps, its last five invaders every 2. The floor of
// 1 also keeps moveInvaders from dividing by zero.
int InvaderGame::stepsPerMove() const { return std::max(1, alive() / 6 + 2 - (wave_ - 1)); }

// Called after the shot moves and again after the invaders do, as either can bring them together.
bool InvaderGame::shotHits() {
    if (!shot_) return false;
    for (Invader& invader : invaders_) {
        if (!invader.alive) continue;
        const Point at = placeOf(invader);
        if (shot_->row == at.row && shot_->col >= at.col && shot_->col < at.col + kInvaderWidth) {
            invader.alive = false;
            score_ += kPoints[invader.gridRow];
            shot_.reset();
            return true;
        }
    }
    return false;
}

void InvaderGame::moveShot() {
    // Two rows a step, each looked at: nothing is passed through.
    for (int row = 0; row < kShotPace && shot_; ++row) {
        --shot_->row;
        if (shot_->row < kTop) shot_.reset();
        shotHits();
    }
}

void InvaderGame::moveBombs() {
    if (steps_ % kBombPace != 0) return;
    std::vector<Point> falling;
    for (Point bomb : bombs_) {
        ++bomb.row;
        if (bomb.row == kBaseRow && bomb.col >= baseCol_ - 1 && bomb.col <= baseCol_ + 1) {
            --bases_;
            // A hit takes all bombs away and returns at once, so one step costs at most one base.
            bombs_.clear();
            return;
        }
        if (bomb.row <= kBaseRow) falling.push_back(bomb);
    }
    bombs_ = std::move(falling);
}

void InvaderGame::dropBomb() {
    // Every 12 steps in wave 1, down to every 4 from wave 5 on, with at most three bombs in the
    // air.
    const int every = std::max(4, 14 - 2 * wave_);
    if (steps_ % every != 0 || bombs_.size() >= 3) return;
    // From the lowest invader of a column chosen at random among those left.
    std::vector<const Invader*> lowest(kColumns, nullptr);
    for (const Invader& invader : invaders_) {
        // invaders_ runs from the top row down, so the last one stored for a column is its lowest.
        if (invader.alive) lowest[static_cast<std::size_t>(invader.gridCol)] = &invader;
    }
    std::vector<const Invader*> columns;
    for (const Invader* i : lowest) {
        if (i != nullptr) columns.push_back(i);
    }
    if (columns.empty()) return;
    const Invader& from = *columns[nextRandom() % columns.size()];
    const Point at = placeOf(from);
    // Starts a row below the invader, under one of its two initials.
    bombs_.push_back(Point{at.row + 1, at.col + 1 + static_cast<int>(nextRandom() % 2)});
}

void InvaderGame::moveInvaders() {
    if (steps_ % stepsPerMove() != 0) return;
    // Starting from the opposite edges lets the first living invader set both.
    int left = kRight;
    int right = kLeft;
    for (const Invader& invader : invaders_) {
        if (!invader.alive) continue;
        const Point at = placeOf(invader);
        left = std::min(left, at.col);
        right = std::max(right, at.col + kInvaderWidth - 1);
    }
    // The living invaders alone decide where the edge is, so a formation that has lost its outer
    // columns travels further. At the edge it goes down a row and turns, without a step sideways.
    if (left + direction_ < kLeft || right + direction_ > kRight) {
        ++offsetRow_;
        direction_ = -direction_;
    } else {
        offsetCol_ += direction_;
    }
    ++moves_;
    shotHits();
    for (const Invader& invader : invaders_) {
        if (invader.alive && placeOf(invader).row >= kBaseRow) {
            landed_ = true;
            over_ = true;
        }
    }
}

void InvaderGame::step(const Controls& controls) {
    if (over_) return;
    ++steps_;
    baseCol_ = std::clamp(baseCol_ + controls.move, kLeft + 1, kRight - 1);
    moveShot();
    // After moveShot, so a new shot is seen at row 19 before it rises.
    if (controls.fire && !shot_) {
        shot_ = Point{kBaseRow - 1, baseCol_};
        shotHits();
    }
    moveBombs();
    if (bases_ == 0) {
        over_ = true;
        // Leaving before the invaders move keeps landed_ false, which tells this end from the
        // other.
        return;
    }
    dropBomb();
    moveInvaders();
    if (!over_ && alive() == 0) startWave();
}

}  // namespace kestrum::orlik
