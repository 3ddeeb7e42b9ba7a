// A pack: the users marked deleted removed from USERS.BBS, and every file
// that counts users by record number moved in step (the index, LASTREAD.BBS,
// USERSXI.BBS and its pointers, each Squish .SQL and JAM .JLR), as one
// change that replaces that set of files (file_set.h), its journal also
// holding the old-to-new record numbers.
#pragma once

#include <string>

#include "lib/context.h"
#include "massedit/file_set.h"
#include "massedit/pack_plan.h"
#include "massedit/user_file_change.h"

namespace kestrum::massedit {

constexpr const char* kPackDescription = "pack of USERS.BBS";


struct Packed {
    std::string refused;  // not empty: nothing written, and why
    std::string packSet;  // the folder of the old files in the dated backups
};

// Through `session` (the gate's change, which takes its journal lines).
Packed RunPack(Kestrum& k, UserFileChange& session, const PackPlan& plan);


}  // namespace kestrum::massedit
