#include "massedit/restore.h"

#include "lib/copy_file.h"

namespace kestrum::massedit {

void RestoreUserFile(Kestrum& k) {
    k.con.MOVETO(0, 0);
    k.con.SETCOLOR(0, 0);
    k.con.PUTLINE(" ");
    // The program copies the bytes itself, so the length of the user-base
    // directory never matters; whether it worked is not looked at.
    lib::CopyFile(k, k.ra.usersVek(), k.ra.usersBbs());
}

}  // namespace kestrum::massedit
