// The one way a job of the companion gives up: a framed notice that names
// the file and what is wrong with it, a key, and the run's status 1.
#pragma once

#include <string>
#include <vector>

#include "orlik/orlik.h"

namespace kestrum::orlik {

// Notes the problem first (so a run that ends in the wait still reports
// it), then shows it until a key.
void GiveUp(Orlik& o, const std::string& title, const std::string& problem,
            const std::vector<std::string>& moreParagraphs = {});

}  // namespace kestrum::orlik
