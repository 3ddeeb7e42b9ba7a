// GAM: the space-invader game on the 80 x 25 screen. The invaders carry
// the initials of users of USERS.BBS, which is only read. Left and Right
// move the base, Space fires, Escape leaves at once; the game ends when
// the invaders reach the base or its last life is bombed.
#pragma once

#include <string>

#include "orlik/orlik.h"

namespace kestrum::orlik {

void PlayGame(Orlik& o, const std::string& usersPath);

// Each step the base moves this many columns for each Left or Right.
constexpr int kBaseStep = 2;

}  // namespace kestrum::orlik
