// A restore writes the user file whole, from a copy: before it does, the
// journal gets the file's length before and after, then a line for each
// record whose bytes the copy changes (from its first changed byte to its
// last, old and new). An undo puts those back like any change's, and the
// length with them.
#pragma once

#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/undo_change.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

// Journals what copying `sourceFd` (read from its start, not moved) over
// the user file at `userFileHostPath` would change, on disk before it
// returns. False, journalling nothing, when either cannot be opened as a
// regular file: the copy itself then fails and says why, or, should it
// not, stands as a restore no undo can reach past. A read that fails
// later stops the run in the fatal handler before anything is copied.
bool JournalRestore(Kestrum& k, UserFileChange& change, int sourceFd, const std::string& userFileHostPath);

// Whether the journal holds a restore's records: an earlier version kept
// only its description, which an undo cannot reach past.
bool RestoreWithRecords(const JournalledChange& change);

// The undo of a restore, through `undo`: a copy of the user file as it
// stands, with the restore's old bytes put back where a record still holds
// what the restore wrote and cut to the length before it, is restored in
// its turn (journalled like one). Refused (nothing written, the outcome
// says why) when the user file's length is no longer what the restore left.
UndoOutcome PutBackRestore(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace kestrum::massedit
