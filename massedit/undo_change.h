// Undo of the journal's last change: each record it wrote gets its old
// bytes back, but only where the record still belongs to the same user
// (the name the journal line carries) and still holds what the change
// wrote; a record changed since (by RemoteAccess at a caller's log-off,
// say) or now another user's is left alone and counted. When most of the
// change's records belong to other users now, the user base was reordered
// (a pack) and nothing is put back. The undo is a journalled change of its
// own.
#pragma once

#include <optional>
#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

struct UndoOutcome {
    long putBack = 0;
    // What was put back: writes of records, or files written whole (a
    // pack's set, a rebuilt index).
    bool wholeFiles = false;
    long leftAlone = 0;    // changed since, or no longer in the file
    long otherUser = 0;    // the record now holds another user
    long neverWritten = 0; // still as before the change (one cut short before its bytes)
    // Not empty: the undo wrote nothing, and this says why.
    std::string refused;
};

// How the user file stands against the change, before anything is written.
struct UndoCheck {
    long records = 0;    // the change's journal lines
    long otherUser = 0;  // lines whose record now holds another user, or is gone
    // More than half of the change's records belong to others now.
    bool reordered() const { return records > 0 && otherUser * 2 > records; }
};
UndoCheck CheckUndo(Kestrum& k, const JournalledChange& change);

// The words for a refused undo of a reordered user base.
std::string ReorderedInWords(Kestrum& k, const UndoCheck& check);

// Nothing when the guard or the journal stopped it before any write, or
// the user base was reordered since (the sysop was told).
std::optional<UndoOutcome> UndoChange(Kestrum& k, const JournalledChange& change);

// The pieces, for a caller that begins the undo itself: what the journal
// calls it ("undo #3 ..."), and the writes into the user file once it is
// begun (the END line is the caller's).
std::string UndoDescription(const JournalledChange& change);
UndoOutcome PutBackChange(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace kestrum::massedit
