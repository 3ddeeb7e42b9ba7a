// Undo of the journal's last change: each record it wrote gets its old
// bytes back, but only where it still holds what the change wrote; a
// record changed since (by RemoteAccess at a caller's log-off, say) is
// left alone and counted. The undo is a journalled change of its own.
#pragma once

#include "lib/context.h"
#include "massedit/change_journal.h"

namespace kestrum::massedit {

struct UndoOutcome {
    long putBack = 0;
    long leftAlone = 0;  // changed since, or no longer in the file
};

// Nothing when the guard or the journal stopped it before any write.
std::optional<UndoOutcome> UndoChange(Kestrum& k, const JournalledChange& change);

}  // namespace kestrum::massedit
