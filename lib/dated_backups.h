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

// What the user file was when a copy of it began: a file whose size, times
// and identity are all still these has not been written since.
struct SourceStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const SourceStamp&) const = default;
};
std::optional<SourceStamp> StampOf(const std::string& hostPath);

// Keeps `freshBackup` (a host path), copied from a user file stamped
// `source` before the copy began, as this start's dated copy, and lets the
// oldest go. When the user file has not been written since the newest
// copy was kept, that copy is known to hold the same bytes without
// reading either. Traces "BACKUP name ok|same|failed"; a failure stops
// nothing.
void KeepDatedBackup(Kestrum& k, const std::string& freshBackup, const std::optional<SourceStamp>& source);

}  // namespace kestrum::lib
