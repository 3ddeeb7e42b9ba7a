// What Enter on a menu item does: hands the item to the part of the program
// that carries it out, and says where control goes afterwards.
#pragma once

#include <optional>

#include "app/destination.h"

namespace kestrum::app {

// Runs item `index` of menu `menu`. Nothing means the menu's key loop goes
// on without redrawing (Run RAMGR and About, which restore the screen
// themselves, and the Reserved item, which does nothing).
std::optional<Destination> RunItem(Kestrum& k, MenuId menu, int index);

}  // namespace kestrum::app
