// The change journal read a change at a time, for a reader that must not
// hold it: a journal has a line for every record ever written, millions of
// them after a few changes of every user. ReadJournal and
// LastUndoableChange (change_journal.h) are built on these.
#pragma once

#include <cstddef>
#include <functional>

#include "massedit/change_journal.h"

namespace kestrum::massedit {

// A change, once its lines are read; its `records` are always empty.
using ChangeVisit = std::function<void(const JournalledChange&)>;
// A record, as its line is read, with its change as far as it is read:
// what its BEGIN line says, its count and line counts not yet known.
using RecordVisit = std::function<void(const JournalledChange&, const JournalledRecord&)>;

// Every change of the journals in their order: each journal's own order,
// the journals interleaved by when each change began. With `record`, every
// line is read and each record told before its change. Without, the
// changes are found from the journals' ends, jumping from each END to the
// BEGIN it names: the cost is that of the changes, not of their records,
// and what is held is a few numbers a change, never its records.
void ForEachJournalled(Kestrum& k, const ChangeVisit& change, const RecordVisit& record = nullptr);

// A change found walking back from a journal's end, as its BEGIN and END
// lines tell it: its records are counted, not kept.
struct ChangeFromTheEnd {
    JournalledChange change;
    std::size_t journal = 0;  // which of the journals that could be opened, 0 the oldest
    long long begunAt = 0;    // where its BEGIN line starts in it
    int fd = -1;              // the journal, open while the walk lasts
};

// The changes newest first: the current journal's from its end, then the
// rotated one's, then one an earlier version left in the working folder.
// The walk stops when `visit` returns false.
void ForEachChangeFromTheEnd(Kestrum& k, const std::function<bool(const ChangeFromTheEnd&)>& visit);

// The change read forward from its BEGIN line, records and all, as the
// reading of every line gives it.
JournalledChange WithRecords(const ChangeFromTheEnd& found);

}  // namespace kestrum::massedit
