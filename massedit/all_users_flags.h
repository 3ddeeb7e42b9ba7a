// Security-menu items 7 and 8: after a warning, every flag A-D of every
// user on (255) or off (0). No criterion: every whole record is written.
#pragma once

#include "lib/context.h"

namespace kestrum::massedit {

void RunAllUsersFlags(Kestrum& k, bool on);

}  // namespace kestrum::massedit
