// A pack: the users marked deleted removed from USERS.BBS, and every file
// that counts users by record number moved in step (the index, LASTREAD.BBS,
// USERSXI.BBS and its pointers, each Squish .SQL and JAM .JLR), as one
// change. Every new file is written beside its old one and synced; the old
// set is kept whole in the dated backups; the journal holds each new file's
// length and hash; only then are they all renamed into place. A failure
// before the renames leaves every old file as it was. The undo puts the
// whole set back while every file is still what the pack wrote.
#pragma once

#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "massedit/pack_plan.h"
#include "massedit/undo_change.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

constexpr const char* kPackDescription = "pack of USERS.BBS";
// In a pack set's folder: a line for each old file kept there, its copy's
// name and the host path it came from. Written last.
constexpr const char* kPackSetList = "PACKSET.LST";

struct Packed {
    std::string refused;  // not empty: nothing written, and why
    std::string packSet;  // the folder of the old files in the dated backups
};

// Through `session` (the gate's change, which takes its journal lines).
Packed RunPack(Kestrum& k, UserFileChange& session, const PackPlan& plan);

bool IsPack(const JournalledChange& change);
UndoOutcome PutBackPack(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace kestrum::massedit
