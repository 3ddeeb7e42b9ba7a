// Acting on a duplicate: deleting a user (the Deleted switch, as the
// attribute change writes it) and merging one user into another. A merge
// adds the second user's calls, uploads, downloads, their kilobytes and
// messages posted to the first, keeps the earlier first call and the later
// last call (date and time; dates read with the age rule's century), and
// marks the second deleted; every other field of the first stays. Both go
// through the write gate's change, one journal line a record.
#pragma once

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "host/backend.h"
#include "lib/context.h"
#include "massedit/user_file_change.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

using RecordBytesArray = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)>;

// The first user's record after the merge; or, when a sum does not fit its
// field, why ("messages posted would be 70000, more than 65535").
std::variant<RecordBytesArray, std::string> MergedRecord(const RecordBytesArray& keep, const RecordBytesArray& drop,
                                                         const host::Date& today);

// Why records cannot be acted on, in words; empty when they can. Each must
// be in the file; a merge's two must differ, and the one kept must not be
// deleted.
std::string DeleteRefusal(long users, const std::vector<long>& records);
std::string MergeRefusal(long users, long keep, long drop, bool keepDeleted);

struct ActedOn {
    long changed = 0;        // records written
    std::vector<long> written;  // a delete's: which, as the command named them
    std::string refused;     // not empty: nothing written, and why
};

// Marks every record deleted (one already so is left as it is).
ActedOn DeleteUsers(Kestrum& k, UserFileChange& session, const std::vector<long>& records);
// Merges `drop` into `keep`.
ActedOn MergeUsers(Kestrum& k, UserFileChange& session, long keep, long drop, const host::Date& today);

}  // namespace kestrum::massedit
