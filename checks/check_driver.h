// The eight duplicate and quality checks. Each runs its pass, writes its
// report file and shows it; the checks menu is entered again afterwards.
#pragma once

#include "checks/check_table.h"
#include "lib/context.h"

namespace kestrum::checks {

void RunCheck(Kestrum& k, const CheckDefinition& check);

}  // namespace kestrum::checks
