#include "massedit/restore.h"

#include "lib/copy_file.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k) {
    // The start-up backup with the two names swapped.
    lib::CopyWithConsoleReport(k, k.ra.usersVek(), k.ra.usersBbs());
}

}  // namespace kestrum::massedit
