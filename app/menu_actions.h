// What Enter on a menu item does: runs the entry's action and says where
// control goes afterwards.
#pragma once

#include <optional>

#include "app/destination.h"
#include "app/menu_tables.h"

namespace kestrum::app {

// Nothing means the menu's key loop goes on without redrawing.
std::optional<Destination> RunItem(Kestrum& k, const MenuLayout& menu, const MenuItem& item);

}  // namespace kestrum::app
