// The normal end of a run: the exit item of the main menu, and Escape in the
// other four menus.
#pragma once

#include "lib/context.h"

namespace kestrum::app {

// Runs QD.EXE, leaves the thank-you screen (with a line that says so when
// QD.EXE was not found) and ends the program.
[[noreturn]] void ExitSequence(Kestrum& k);

}  // namespace kestrum::app
