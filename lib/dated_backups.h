// Dated copies of the user file, beside the one USERS.VEK that every start
// rewrites: at each start the fresh backup is also kept in the working
// folder's BACKUPS, named by date and time, the newest few kept
// (KESTRUM_KEEP_BACKUPS, default 10; 0 keeps none). A copy with the same
// bytes as the newest kept one is not stored again.
//
// A dated copy is a second name of the fresh USERS.VEK when both are on one
// file system: USERS.VEK is only ever replaced by a rename, never written
// in place, so the copy keeps its bytes when the next start replaces it.
// Elsewhere it is copied as the backup is: whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::lib {

constexpr const char* kBackupFolder = "BACKUPS";
constexpr int kDefaultKeptBackups = 10;

struct DatedBackup {
    std::string hostPath;
    std::string shownAs;  // "2026-12-22 08:15:30"
};

// How many dated copies to keep: KESTRUM_KEEP_BACKUPS, else the default.
int KeptBackupCount(Kestrum& k);

// The dated copies in the backup folder, newest first.
std::vector<DatedBackup> ListDatedBackups(Kestrum& k);

// Keeps `freshBackup` (a host path) as this start's dated copy and lets the
// oldest go. Traces "BACKUP name ok|same|failed"; a failure stops nothing.
void KeepDatedBackup(Kestrum& k, const std::string& freshBackup);

}  // namespace kestrum::lib
