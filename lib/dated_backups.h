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

#include <cstdint>
#include <optional>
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

// What the user file was when a copy of it began: its identity, size and
// times. It cannot tell whether the file was written since (a store through
// a shared mapping moves no time on tmpfs, and a program may set the times
// back), so no dated copy is judged by it.
struct SourceStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const SourceStamp&) const = default;
};
std::optional<SourceStamp> StampOf(const std::string& hostPath);

// Keeps `freshBackup` (a host path) as this start's dated copy, unless it
// holds the same bytes as the newest one kept, and lets the oldest go.
// Traces "BACKUP name ok|same|failed"; a failure stops nothing.
void KeepDatedBackup(Kestrum& k, const std::string& freshBackup);
// As above; the stamp of the user file the copy came from is not consulted.
inline void KeepDatedBackup(Kestrum& k, const std::string& freshBackup, const std::optional<SourceStamp>& /*source*/) {
    KeepDatedBackup(k, freshBackup);
}

}  // namespace kestrum::lib
