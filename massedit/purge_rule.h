// A purge of inactive users: every user whose last call is more than a
// number of days before today is marked deleted, as the Deleted switch
// writes it; a change like any other, journalled and undoable. Passed by:
// the sysop's record (0), users with No-kill, users already deleted, and
// users whose last call is empty or no date (those are told as skipped).
#pragma once

#include "host/backend.h"
#include "massedit/criterion.h"
#include "massedit/mass_change.h"

namespace kestrum::massedit {

// The day `days` days before `date`.
host::Date DaysBefore(const host::Date& date, long days);

enum class PurgeVerdict { Goes, Stays, NoLastCall };

// A user the purge looks at (not deleted, no No-kill): whether their last
// call, read with the age rule's century, is before `cutoff`.
PurgeVerdict VerdictOf(const RecordBytes& user, const host::Date& today, const host::Date& cutoff);

// The purge of users inactive for more than `days` days before `today`,
// among those `where` selects (everyone when it is built of nothing).
MassChange PurgeChange(const host::Date& today, long days, Predicate where = {});

}  // namespace kestrum::massedit
