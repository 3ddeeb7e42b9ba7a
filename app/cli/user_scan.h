// The passes of the subcommands over USERS.BBS: each whole record in file
// order, its 1016 bytes read at once through the file services, with the
// safe point between records that a termination signal waits for. They
// are the menus' scan (massedit::ScanSelected), reading whole records.
#pragma once

#include <cstdint>
#include <functional>

#include "app/cli/progress_bar.h"
#include "lib/context.h"
#include "massedit/criterion.h"
#include "userbase/user_file.h"

namespace kestrum::app::cli {

using RecordVisit = std::function<void(long record, const std::uint8_t* bytes)>;

// Visits every record of the open user file; `bar` follows the pass.
void ScanRecords(Kestrum& k, const userbase::UserFile& file, ProgressBar& bar, const RecordVisit& visit);

// Opens the user file to read, visits every record the predicate selects
// on `today` (everyone when none is given) and closes it.
void ReadEveryRecord(Kestrum& k, bool quiet, const std::string& label, const RecordVisit& visit,
                     const massedit::Predicate& which = {}, const host::Date& today = {});

}  // namespace kestrum::app::cli
