#include "massedit/restore.h"

#include "lib/copy_file.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k) {
    k.con.MOVETO(0, 0);
    k.con.SETCOLOR(0, 0);
    k.con.PUTLINE(" ");
    // The program copies the bytes itself, so the length of the user-base
    // directory never matters. Its console line reads as the interpreter's
    // COPY would, like the start-up backup's; nothing else depends on it.
    const bool ok = lib::CopyFile(k, k.ra.usersVek(), k.ra.usersBbs());
    k.con.TTYLINE(ok ? "        1 file(s) copied." : "        0 file(s) copied.");
}

}  // namespace kestrum::massedit
