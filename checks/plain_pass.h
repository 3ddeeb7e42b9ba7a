// The pair comparisons done the plain way, as the checks were first
// written: every pair of users in turn, each second user's bytes fetched by
// a positioned read of the work file through the byte services. Kept as the
// yardstick the fast rules are measured and tested against.
#pragma once

#include <string>
#include <vector>

#include "checks/check_definition.h"
#include "checks/pair_rule.h"
#include "lib/context.h"

namespace kestrum::checks {

// Every reported pair in (first, second) order, from a built work file.
std::vector<Finding> PlainPairFindings(Kestrum& k, const CheckDefinition& check, const std::string& workFileName);

}  // namespace kestrum::checks
