// Security-menu item 3: USERS.BBS brought back from the backup USERS.VEK
// made at start-up, written into the user file in place. Refused, with a
// notice, when this run's backup failed. The copy's one-line report shows
// on row 1; a copy that fails before it writes changes nothing, one that
// fails while writing is fatal.
#pragma once

#include "lib/context.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k);

}  // namespace kestrum::massedit
