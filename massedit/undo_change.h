// Undo of the journal's last change: each record it wrote gets its old
// bytes back, but only where it still holds what the change wrote; a
// record changed since (by RemoteAccess at a caller's log-off, say) is
// left alone and counted. The undo is a journalled change of its own.
#pragma once

#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

struct UndoOutcome {
    long putBack = 0;
    long leftAlone = 0;  // changed since, or no longer in the file
};

// Nothing when the guard or the journal stopped it before any write.
std::optional<UndoOutcome> UndoChange(Kestrum& k, const JournalledChange& change);

// The pieces, for a caller that begins the undo itself: what the journal
// calls it ("undo #3 ..."), and the writes into the user file once it is
// begun (the END line is the caller's).
std::string UndoDescription(const JournalledChange& change);
UndoOutcome PutBackChange(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace kestrum::massedit
