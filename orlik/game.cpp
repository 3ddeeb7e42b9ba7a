/*
 * Puts the invader game on the screen and feeds it the keys. PlayGame first collects initials from
 * the user base, then repeats three things until the game is over: draw the field, gather the keys
 * of one step, call InvaderGame::step. The rules and the positions belong to InvaderGame; the
 * drawing here only reads them. Escape leaves from inside the loop, while a finished game is drawn
 * once more with its result on top.
 */
#include "orlik/game.h"

#include <vector>

#include "orlik/invader_game.h"
#include "orlik/look.h"
#include "orlik/problem.h"
#include "orlik/user_base.h"
#include "console/ui/widgets.h"
#include "host/keys.h"

namespace kestrum::orlik {

namespace keys = host::keys;

namespace {

constexpr std::string_view kTitle = "TAKE FIVE";
constexpr KeyHelp kKeys[] = {{"\x1B \x1A", "move"}, {"Space", "fire"}, {"Esc", "leave"}};
// Indexed by an invader's grid row, top row first.
constexpr int kInvaderColours[field::kRows] = {12, 13, 14, 10};
// As many invaders as a wave has: their users are spread over the file.
constexpr std::size_t kWanted = field::kRows * field::kColumns;

// The initials of listed users spread evenly over the user base, in
// record order; what is wrong when it cannot be read.
std::string PickInitials(Kestrum& k, const std::string& usersPath, std::vector<std::string>& initials) {
    UserBase users(k, usersPath);
    if (!users.open()) return users.failure();
    std::vector<std::string> everyone;
    for (long i = 0; i < users.count(); ++i) {
        k.safePoint();
        UserEntry user;
        // One record that cannot be read gives up the whole pick; `initials` is still empty then,
        // as it is filled after the loop.
        if (!users.read(i, user)) return users.failure();
        if (user.listed()) everyone.push_back(InitialsOf(user.name));
    }
    // Fewer than a wave needs is fine, even none: InvaderGame deals them out again in turn, or
    // uses "RA".
    if (everyone.size() <= kWanted) {
        initials = everyone;
        return "";
    }
    // Multiplied before divided, to reach the end of the list. With 100 users and 32 wanted the
    // picks are 0, 3, 6 and so on to 96; a step of 100 / 32 = 3 would stop at 93.
    for (std::size_t i = 0; i < kWanted; ++i) initials.push_back(everyone[i * everyone.size() / kWanted]);
    return "";
}

// Row 1 lies above the rows DrawField clears, so the changing values are written at fixed widths.
void DrawStatus(Kestrum& k, const InvaderGame& game) {
    PutAt(k, 1, 3, colour::kHeading, 0, "SCORE");
    PutAt(k, 1, 9, colour::kValue, 0, RightAligned(std::to_string(game.score()), 6));
    PutAt(k, 1, 30, colour::kHeading, 0, "WAVE");
    PutAt(k, 1, 35, colour::kValue, 0, Fit(std::to_string(game.wave()), 4));
    PutAt(k, 1, 60, colour::kHeading, 0, "BASES");
    PutAt(k, 1, 66, 10, 0, Fit(std::string(static_cast<std::size_t>(game.bases()), '\x1E'), 5));
}

// Draws everything anew each step. What comes later covers what is in the same cell: bombs go over
// invaders, and the base over both.
void DrawField(Kestrum& k, const InvaderGame& game) {
    ClearInside(k, field::kTop, field::kBaseRow + 1);
    DrawStatus(k, game);
    // The slashes change places with the pose, "/AA\" and "\AA/"; with the two initials they fill
    // kInvaderWidth cells.
    const char left = game.pose() == 0 ? '/' : '\\';
    const char right = game.pose() == 0 ? '\\' : '/';
    for (const Invader& invader : game.invaders()) {
        if (!invader.alive) continue;
        const Point at = game.placeOf(invader);
        if (at.row > field::kBaseRow) continue;
        PutAt(k, at.row, at.col, kInvaderColours[invader.gridRow], 0, std::string(1, left) + invader.initials + right);
    }
    for (const Point& bomb : game.bombs()) PutAt(k, bomb.row, bomb.col, 12, 0, "\x19");
    if (game.shot()) PutAt(k, game.shot()->row, game.shot()->col, colour::kValue, 0, "\xB3");
    // Three cells around baseColumn(), the same three in which a bomb hits.
    PutAt(k, field::kBaseRow, game.baseColumn() - 1, 10, 0, "\xDC\xDB\xDC");
    PutAt(k, field::kBaseRow + 1, 1, 2, 0, std::string(78, glyph::kUpperHalf));
}

void ShowGameOver(Kestrum& k, const InvaderGame& game) {
    DrawBox(k, 8, 20, 7, 40, "GAME OVER");
    PutAt(k, 10, 23, colour::kText, 0,
          game.invadersLanded() ? "The invaders reached your base." : "Your last base is gone.");
    PutAt(k, 11, 23, colour::kHeading, 0, "Score");
    PutAt(k, 11, 29, colour::kValue, 0, std::to_string(game.score()));
    // Placed by the length of the score: 120 has three digits, so the wave starts at column 29 + 3
    // + 1 = 33.
    PutAt(k, 11, 29 + static_cast<int>(std::to_string(game.score()).size()) + 1, colour::kText, 0,
          "in wave " + std::to_string(game.wave()));
    PutAt(k, 12, 23, colour::kKey, 0, "Press a key.");
    DrawKeyHelp(k, {});
}

}  // namespace

void PlayGame(Orlik& o, const std::string& usersPath) {
    Kestrum& k = o.k;
    DrawFrame(k, kTitle, kKeys);
    std::vector<std::string> initials;
    if (const std::string why = PickInitials(k, usersPath, initials); !why.empty()) {
        return GiveUp(o, std::string(kTitle), why);
    }
    const host::Date today = k.backend.today();
    // The seed comes from the date and the number of initials, so the same controls on the same
    // day with the same user base meet the same bombs.
    InvaderGame game(initials, static_cast<std::uint32_t>(today.year * 400 + today.month * 32 + today.day) +
                                   static_cast<std::uint32_t>(initials.size()));
    while (!game.over()) {
        DrawField(k, game);
        // New for each step, so no key counts twice. Keys add up within a step: two Lefts move
        // four columns, a Left and a Right cancel out.
        Controls controls;
        for (const host::Key& key : o.pacer.nextStep(k)) {
            if (keys::IsCode(key, keys::Escape)) return;
            if (key == keys::Left) controls.move -= kBaseStep;
            if (key == keys::Right) controls.move += kBaseStep;
            if (key == keys::Space) controls.fire = true;
        }
        game.step(controls);
    }
    // The last step has not been drawn yet; this shows the landed invaders or the lost base behind
    // the box.
    DrawField(k, game);
    ShowGameOver(k, game);
    console::WaitKey(k, false);
}

}  // namespace kestrum::orlik
