// One run of the program on a context: start-up, then the menus, until a
// ProgramEnd ends it.
#pragma once

#include "lib/context.h"

namespace kestrum::app {

// Runs until the program ends; gives the reason ("exit", "fatal 2", ...).
std::string RunProgram(Kestrum& k);

}  // namespace kestrum::app
