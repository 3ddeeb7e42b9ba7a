#include "massedit/restore.h"

#include "console/ui/message_box.h"
#include "host/dos_error.h"
#include "lib/copy_file.h"
#include "lib/fatal.h"

namespace kestrum::massedit {

namespace {

void RefuseRestore(Kestrum& k) {
    console::ShowMessageBox(k, "RESTORE REFUSED",
                            {"The backup made at this start failed (" + *k.backupFailure + "), so USERS.VEK "
                             "is not the user file as it stood when KESTRUM started.",
                             "", k.ra.usersBbs() + " has not been touched."});
}

}  // namespace

void RestoreUserFile(Kestrum& k) {
    if (k.backupFailure) {
        RefuseRestore(k);
        return;
    }
    // The start-up backup with the two names swapped, written into the
    // user file itself.
    lib::StartCopyReport(k);
    const auto outcome = lib::CopyIntoFile(k, k.ra.usersVek(), k.ra.usersBbs());
    // Once the user file is being written, a failure leaves it part old,
    // part new: that must not look like a quiet "0 file(s) copied".
    if (!outcome.ok && outcome.targetTouched) {
        const std::string userFile = k.ra.usersBbs();
        lib::Fatal(k, static_cast<lib::FileError>(host::DosErrorFromErrno(outcome.error)),
                   lib::FileFailure{"Restoring", userFile, k.con.hostPath(userFile), outcome.error});
    }
    lib::FinishCopyReport(k, outcome);
}

}  // namespace kestrum::massedit
