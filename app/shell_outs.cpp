#include "app/shell_outs.h"

#include "app/user_editor/user_list.h"
#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/machine.h"
#include "lib/system.h"

namespace kestrum::app {

namespace {

constexpr int kAboutScreen = 12;

// The results of the save and the restore are not looked at: a screen that
// cannot be saved is simply not restored, and the key loop goes on.
void RestoreSavedScreen(Kestrum& k) {
    k.con.LOADSCREEN(kSavedScreen);
    k.con.DELFILE(kSavedScreen);
}

}  // namespace

void RunRamgr(Kestrum& k) {
    k.con.SAVESCREEN(kSavedScreen);
    if (!lib::SYSTEM(k, "RAMGR.EXE", {"-U"}, lib::WhenNotFound::Quietly)) {
        // Said on the bottom row, which the restored menu puts back.
        k.con.MOVETO(24, 0);
        k.con.SETCOLOR(14, 0);
        k.con.PUTSTR("RAMGR.EXE not found - E edits users here, any other key goes back");
        if (host::keys::IsLetter(console::WaitKey(k, false), 'E')) user_editor::RunUserEditor(k);
    }
    lib::CURSOROFF(k.con);
    RestoreSavedScreen(k);
    k.con.MOVETO(0, 0);
}

void ShowAbout(Kestrum& k) {
    k.con.SAVESCREEN(kSavedScreen);
    // Cleared first, so the end of row 24 that the image leaves alone is blank.
    k.con.CLEARSCR();
    console::SHOWSCREEN(k, kAboutScreen);
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(23, 34);
    k.con.PUTLINE(" Press Any Key ");
    console::WaitKey(k, false);
    RestoreSavedScreen(k);
    lib::CURSOROFF(k.con);
    k.con.MOVETO(0, 0);
}

}  // namespace kestrum::app
