// One run of the program on a context: start-up, then the menus, until a
// ProgramEnd ends it.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::app {

struct ProgramOutcome {
    std::string reason;   // as the trace's END line gives it: "exit", "fatal 2", "no-config", ...
    bool failed = false;  // the fatal handler or a start-up message ended it
};

// Runs until the program ends, and says how it did.
ProgramOutcome RunProgram(Kestrum& k);

}  // namespace kestrum::app
