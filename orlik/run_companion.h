// One run of the companion on a context: the keyword's job, and how the run
// ended. The job's screen takes over the whole console.
#pragma once

#include <string>

#include "orlik/keyword.h"
#include "orlik/step_pacer.h"
#include "lib/context.h"

namespace kestrum::orlik {

struct CompanionEnding {
    int status = 0;       // 0 done, 1 could not
    std::string reason;   // traced as END reason: done, could-not, keys-exhausted, signal
    std::string problem;  // what could not be done; empty when status is 0
    std::string summary;  // what was done, in one line, when the job says so
};

// `argument` as the command line gave it (checked there). Traces
// "END reason" last.
CompanionEnding RunCompanion(Kestrum& k, StepPacer& pacer, Keyword keyword, const std::string& argument);

}  // namespace kestrum::orlik
