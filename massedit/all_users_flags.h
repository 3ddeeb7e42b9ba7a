// Security-menu items 7 and 8: after a warning, every flag A-D of every
// user on (255) or off (0). No criterion: every whole record is written.
#pragma once

#include "lib/context.h"
#include "massedit/mass_change.h"

namespace kestrum::massedit {

void RunAllUsersFlags(Kestrum& k, bool on);

// Every flag byte A-D at 255 or 0.
FieldWrites AllFlagsWrites(bool on);

}  // namespace kestrum::massedit
