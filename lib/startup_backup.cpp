#include "lib/startup_backup.h"

namespace kestrum::lib {

StartupBackupOutcome TakeStartupBackup(Kestrum& k, const CopyWatch& watch) {
    StartupBackupOutcome outcome;
    k.startupBackupTaken = true;
    outcome.keep = KeptBackupCount(k);
    if (watch.starting) watch.starting();
    outcome.copy = CopyToNewFile(k, k.ra.usersBbs(), k.ra.usersVek());
    if (watch.finished) watch.finished(outcome.copy);
    if (!outcome.copy.ok) k.backupFailure = outcome.copy.inWords();
    // A setting that cannot be taken would let dated copies go: none is
    // kept or let go this run.
    if (!outcome.keep.problem.empty() || !outcome.copy.ok) return outcome;
    outcome.datedTried = true;
    outcome.dated = KeepDatedBackup(k, k.ra.usersVek());
    return outcome;
}

}  // namespace kestrum::lib
