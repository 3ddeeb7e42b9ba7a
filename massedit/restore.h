// Security-menu item 3: a list of restore points to choose from, then a
// confirmation that names what will be replaced. The copy made at this
// start (USERS.VEK) comes first, refused with a notice when this run's
// backup failed; then the undo of the journal's last change; then the
// dated backups, newest first. A copy is written into the user file in
// place: its one-line report shows on row 1; a copy that fails before it
// writes changes nothing, one that fails while writing is fatal. Every
// write goes through the guard against callers on line and the journal.
#pragma once

#include "lib/context.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k);

}  // namespace kestrum::massedit
