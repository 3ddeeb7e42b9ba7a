// Security-menu item 3: a list of restore points to choose from, then a
// confirmation that names what will be replaced. The copy made at this
// start (USERS.VEK) comes first, refused with a notice when this run's
// backup failed; then the undo of the journal's last change; then the
// dated backups, newest first (a journal that cannot be read is said in
// the undo's place). A copy is written into the user file in
// place: its one-line report shows on row 1; a copy that fails before it
// writes changes nothing and says why in a box, one that fails while
// writing is fatal. Every write goes through the guard against callers on
// line and the journal.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"
#include "lib/copy_file.h"
#include "massedit/undo_change.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k);

// A restore from `from` (as the sysop knows it: "USERS.VEK",
// "BACKUPS/USERS-...BBS") that failed before it wrote, in the paragraphs
// the box shows and the command line joins with spaces: what was not
// restored and why, where the user file is on this host, that it is as it
// was.
std::vector<std::string> NotRestoredWords(Kestrum& k, const lib::CopyOutcome& outcome, const std::string& from);

// What an undo did, for the box and the command line: "812 writes put
// back", then only the counts that are not nought ("; 3 left alone,
// changed since; 1 left alone, now another user's; 2 still as before the
// change").
std::string UndoneInWords(const UndoOutcome& outcome);

}  // namespace kestrum::massedit
