#include "lib/fatal.h"

#include <string>

namespace kestrum::lib {

void Fatal(Kestrum& k, FileError err) {
    auto& con = k.con;
    con.CLEARSCR();
    con.SETCOLOR(15, 8);
    con.PUTLINE("REMOTEACCESS is currently using the USERBASE and as a safety");
    con.PUTLINE("precaution KESTRUM will not operate. (Prevention is better than cure)");
    con.PUTLINE("Please use KESTRUM only when no-one is online to your BBS.");
    con.PUTLINE(numbers::NUMSTR(static_cast<numbers::Integer>(err)));
    con.SETCOLOR(7, 0);
    con.PUTLINE(" ");
    throw host::ProgramEnd{"fatal " + std::to_string(err)};
}

}  // namespace kestrum::lib
