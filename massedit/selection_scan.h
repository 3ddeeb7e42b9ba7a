// The scan every mass change runs: opens USERS.BBS for editing, visits the
// records in file order, hands each selected record to the change as the
// current record, and closes the file. A termination signal takes effect
// only between records, so a record is never left half changed.
#pragma once

#include <functional>
#include <optional>

#include "host/backend.h"
#include "lib/context.h"
#include "massedit/criterion.h"

namespace kestrum::massedit {

// The criterion and the value typed for it: fixed for one mass change.
struct Selection {
    Criterion criterion;
    long value = 0;
};

// Applied to record i of the open user file (k.currentRecord is i).
using RecordChange = std::function<void(long record)>;

// Whether a failing close at the end enters the fatal handler.
enum class CloseCheck { Checked, Unchecked };

// The record's value for the criterion's source: its security level, or its
// age on `today` (nothing when the birth date is not a date).
std::optional<long> UserValue(Kestrum& k, Source source, long record, const host::Date& today);

void SelectionScan(Kestrum& k, const Selection& selection, const RecordChange& change, CloseCheck close);

// Closes the user file; a failure is not looked at.
void CloseUserFileUnchecked(Kestrum& k);

}  // namespace kestrum::massedit
