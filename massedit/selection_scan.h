// The scan every mass change runs: opens USERS.BBS for editing, visits the
// records in file order, hands each selected record to the change as the
// current record, and closes the file. A termination signal takes effect
// only between records, so a record is never left half changed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/backend.h"
#include "lib/context.h"
#include "massedit/criterion.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

// The criterion and the value typed for it: fixed for one mass change.
struct Selection {
    Criterion criterion;
    long value = 0;
    std::string field;  // the field menu's item, as the journal names it
};

// "security equal to 10: Credits", for the change journal.
std::string Describe(const Selection& selection);

// Applied to each selected record of the open user file.
using RecordChange = std::function<void(const userbase::UserFile& file, long record)>;

// Whether a failing close at the end enters the fatal handler.
enum class CloseCheck { Checked, Unchecked };

// The record's value for the criterion's source: its security level, or its
// age on `today` (nothing when the birth date is not a date).
std::optional<long> UserValue(Kestrum& k, const userbase::UserFile& file, Source source, long record,
                              const host::Date& today);

// `beforeClose` runs once the last record is visited, before the file is
// closed (a change stores what waits in its batch there).
void SelectionScan(Kestrum& k, const Selection& selection, const RecordChange& change, CloseCheck close,
                   const std::function<void()>& beforeClose = {});

}  // namespace kestrum::massedit
