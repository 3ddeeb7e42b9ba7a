// The program's main loop after start-up: the ring of five light-bar menus.
// Each menu runs its key loop until it hands control elsewhere; the one loop
// here follows the hand-over until the exit sequence ends the run.
#pragma once

#include "app/destination.h"

namespace kestrum::app {

// Enters `menu` afresh and runs its key loop; gives where to go next.
Destination RunMenu(Kestrum& k, MenuId menu);

// Runs the ring from the main menu; ends only by ProgramEnd.
[[noreturn]] void RunMenuRing(Kestrum& k);

}  // namespace kestrum::app
