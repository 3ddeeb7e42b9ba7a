#include "app/exit_sequence.h"

#include "console/text.h"
#include "lib/machine.h"
#include "lib/system.h"

namespace kestrum::app {

namespace {

// Under the thank-you line, a blank row between.
constexpr int kNotFoundRow = 3;

}  // namespace

void ExitSequence(Kestrum& k) {
    k.con.CLEARSCR();
    k.con.SETCOLOR(15, 0);
    // The cursor shape comes back for whatever runs after the program, the
    // cursor itself out of sight until the next output places it.
    lib::CURSORON(k.con, 0, 0);
    // Most hosts have no QD.EXE: the last screen says so rather than a
    // notice that would cost a key at every exit.
    const bool ranQd = lib::SYSTEM(k, "QD.EXE", {}, lib::WhenNotFound::Quietly);
    k.con.SETCOLOR(7, 0);
    k.con.CLEARSCR();
    k.con.PUTLINE(" ");
    k.con.PUTLINE("-:Thankyou for using KESTRUM v1.02");
    if (!ranQd) {
        // The cursor ends under it, so what follows the program does not
        // write over it.
        k.con.MOVETO(kNotFoundRow, 0);
        k.con.PUTLINE(text::Make(std::string("QD.EXE was not found in ") + lib::kProgramSearchPlaces));
    }
    throw host::ProgramEnd{"exit"};
}

}  // namespace kestrum::app
