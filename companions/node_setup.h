// The first-run node set-up: asks for the directory of every node and
// records them in USAGE.CFG.
#pragma once

#include "lib/context.h"

namespace kestrum::companions {

void NodeSetUp(Kestrum& k);

}  // namespace kestrum::companions
