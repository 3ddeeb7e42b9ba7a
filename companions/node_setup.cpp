#include "companions/node_setup.h"

namespace kestrum::companions {

// Not built yet: the node dialogue comes with the menus. Until then a missing
// USAGE.CFG ends the run instead of asking.
void NodeSetUp(Kestrum& k) {
    k.con.PUTLINE("USAGE.CFG is missing; the node set-up is not available in this build.");
    throw host::ProgramEnd{"exit"};
}

}  // namespace kestrum::companions
