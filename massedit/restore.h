// Security-menu item 3: USERS.BBS brought back from the backup USERS.VEK
// made at start-up. No question; the copy's one-line report shows on row 1;
// a failed copy changes nothing.
#pragma once

#include "lib/context.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k);

}  // namespace kestrum::massedit
