// Dated copies of the user file, beside the one USERS.VEK that every start
// rewrites: at each start the fresh backup is also kept in BACKUPS beside
// USERS.BBS (in $KESTRUM_STATE_DIR/BACKUPS when that is set), named by date
// and time, the newest few kept (KESTRUM_KEEP_BACKUPS, a whole number from
// 0 to 1000, default 10; 0 keeps none). A copy with the same bytes as the
// newest kept one is not stored again. The copies belong to the user base,
// as its journal does, so a run from cron and the menus started elsewhere
// keep and offer the same ones; those an earlier version kept in the working
// folder's BACKUPS are still offered, never let go.
//
// A dated copy is a file of its own, never a second name of USERS.VEK: a
// program that writes USERS.VEK in place (cp does) must not change what an
// earlier start kept. It is a clone of USERS.VEK's blocks where the file
// system offers one, else a copy of its bytes, made whole or not at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/context.h"

namespace kestrum::lib {

constexpr const char* kBackupFolder = "BACKUPS";
constexpr int kDefaultKeptBackups = 10;
constexpr int kMostKeptBackups = 1000;

struct DatedBackup {
    std::string hostPath;
    std::string shownAs;  // "2026-12-22 08:15:30"
};

// How many dated copies KESTRUM_KEEP_BACKUPS asks for (the default when it
// is not set), or why its value cannot be taken: anything but a whole
// number from 0 to 1000 is refused rather than read as some other number,
// which would let copies go.
struct KeptBackups {
    int count = kDefaultKeptBackups;
    std::string problem;  // not empty: refused
};
KeptBackups KeptBackupCount(Kestrum& k);

// This moment as the dated copies' names hold it: "20261222-081530".
std::string BackupStamp(Kestrum& k);
// Such a stamp as the lists show it, "2026-12-22 08:15:30"; empty for text
// that is not one.
std::string StampShown(std::string_view stamp);

// The whole host path of the folder new dated copies go to.
std::string BackupFolderHostPath(Kestrum& k);

// The dated copies there and in the working folder's BACKUPS (when that is
// another folder), newest first; of two with one stamp, the user base's
// first.
std::vector<DatedBackup> ListDatedBackups(Kestrum& k);

// What became of a start's dated copy.
struct DatedCopyOutcome {
    enum class Result {
        Kept,      // a new copy, `name`
        Same,      // the newest copy, `name`, holds the same bytes
        NoneKept,  // KESTRUM_KEEP_BACKUPS=0
        Failed,    // no copy could be kept (`problem`); none was let go
        Refused,   // KESTRUM_KEEP_BACKUPS cannot be taken (`problem`); none kept or let go
    };
    Result result = Result::NoneKept;
    std::string name;
    std::string problem;  // what failed, naming the file and where it is on this host
    bool failed() const { return result == Result::Failed || result == Result::Refused; }
};

// Keeps `freshBackup` (the program's name of it: a DOS name or a host path)
// as this start's dated copy, unless it holds the same bytes as the newest
// one kept, and lets the oldest go: both in BackupFolderHostPath alone.
// Traces "BACKUP name ok|same|failed".
DatedCopyOutcome KeepDatedBackup(Kestrum& k, const std::string& freshBackup);

// Keeps a dated copy of another file of the user base (`prefix` then the
// stamp, "USERSIDX-20261222-081530.BBS") in the same folder, before a
// change replaces it. The rotation lets only the user file's copies go, so
// such a copy stays. KESTRUM_KEEP_BACKUPS=0 keeps none (NoneKept).
DatedCopyOutcome KeepDatedCopyOf(Kestrum& k, const std::string& hostPath, const std::string& shownAs,
                                 const std::string& prefix);

}  // namespace kestrum::lib
