// The backup every run takes before it may write: USERS.BBS copied to
// USERS.VEK, then kept as a dated copy. The full-screen program takes it at
// its start and shows the copy's report; a subcommand takes it at its first
// write. Both learn what happened from the outcome, never from the trace.
#pragma once

#include <functional>
#include <string>

#include "lib/context.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"

namespace kestrum::lib {

struct StartupBackupOutcome {
    // KESTRUM_KEEP_BACKUPS, read before anything is copied.
    KeptBackups keep;
    CopyOutcome copy;  // USERS.BBS to USERS.VEK
    // Tried only when the copy was made and the setting could be taken.
    DatedCopyOutcome dated;
    bool datedTried = false;
};

// Around the copy to USERS.VEK: the full-screen program shows the
// interpreter's COPY report there.
struct CopyWatch {
    std::function<void()> starting;
    std::function<void(const CopyOutcome&)> finished;
};

// Takes the backup and marks it taken for the run (k.startupBackupTaken),
// whatever came of it; a failed copy is remembered in k.backupFailure.
StartupBackupOutcome TakeStartupBackup(Kestrum& k, const CopyWatch& watch = {});

}  // namespace kestrum::lib
