// A new USERSIDX.BBS made from USERS.BBS, for an index out of step with it
// (a BBS then hands a caller another user's record). The old index goes
// into the dated backups first; the new one is written beside it (a file
// of its own, synced) and renamed into its place, so a reader never sees it
// half written. The change is journalled with the new file's length and
// hash; its undo puts the old index back only while USERSIDX.BBS is still
// byte for byte what the rebuild wrote.
#pragma once

#include <cstdint>
#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/new_file.h"
#include "massedit/undo_change.h"
#include "massedit/user_file_change.h"
#include "userbase/user_index.h"

namespace kestrum::massedit {

constexpr const char* kIndexFile = "USERSIDX.BBS";
constexpr const char* kRebuildDescription = "rebuild of USERSIDX.BBS";

struct IndexPlan {
    long users = 0;
    long entries = 0;        // whole entries the index holds now
    bool exists = false;
    long mismatched = 0;     // entries that differ from the rebuilt ones (or are missing or extra)
    // The upper-casing the index already uses for most users (ASCII when
    // nothing tells).
    userbase::IndexCasing casing = userbase::IndexCasing::Ascii;
    std::string problem;     // not empty: the index or the user file cannot be used
};

IndexPlan PlanIndexRebuild(Kestrum& k);

struct IndexRebuilt {
    std::string refused;     // not empty: nothing written, and why
    std::string copy;        // the dated copy of the old index
    long long size = 0;
};

// Through `session` (the gate's change): the dated copy, the new file, the
// journal's FILE line, the rename.
IndexRebuilt RebuildIndex(Kestrum& k, UserFileChange& session, const IndexPlan& plan);

// The undo of a rebuild: the dated copy put back in place of the index.
UndoOutcome PutBackIndex(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace kestrum::massedit
