#include "app/exit_sequence.h"

#include "lib/machine.h"
#include "lib/system.h"

namespace kestrum::app {

void ExitSequence(Kestrum& k) {
    k.con.CLEARSCR();
    k.con.SETCOLOR(15, 0);
    // The cursor shape comes back for whatever runs after the program, the
    // cursor itself out of sight until the next output places it.
    lib::CURSORON(k.con, 0, 0);
    lib::SYSTEM(k, "QD.EXE", {});
    k.con.SETCOLOR(7, 0);
    k.con.CLEARSCR();
    k.con.PUTLINE(" ");
    k.con.PUTLINE("-:Thankyou for using KESTRUM v1.02");
    throw host::ProgramEnd{"exit"};
}

}  // namespace kestrum::app
