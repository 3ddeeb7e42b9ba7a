// The checks menu's entries: one for each of the eight checks.
#pragma once

#include <span>

#include "console/ui/menu_item.h"

namespace kestrum::checks {

std::span<const console::MenuItem> ChecksMenuItems();

}  // namespace kestrum::checks
