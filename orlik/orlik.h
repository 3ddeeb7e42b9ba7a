// What one run of the companion works with: kestrum's context (console,
// file services, path mapping, back end), the game's clock, and what the
// run has to say at its end.
#pragma once

#include <string>

#include "orlik/step_pacer.h"
#include "lib/context.h"

namespace kestrum::orlik {

struct Orlik {
    Kestrum& k;
    StepPacer& pacer;
    // What could not be done, as the screen said it; the run then ends
    // with status 1. Empty while all is well.
    std::string problem;
    // What was done, in one line, for a run without a screen.
    std::string summary;
};

}  // namespace kestrum::orlik
