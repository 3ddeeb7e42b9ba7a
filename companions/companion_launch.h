// Launches of the companion program ORLIK.EXE from the system and extras
// menus: the menus' entries, the screen shown while it runs, its argument
// vector, and what clears the screen after it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/ui/menu_item.h"
#include "lib/context.h"

namespace kestrum::companions {

std::span<const console::MenuItem> SystemMenuItems();
// The last entry, Reserved, does nothing.
std::span<const console::MenuItem> ExtrasMenuItems();

// The arguments ORLIK.EXE gets for a keyword (USAGE, SYS, LAS, GAM, TYA ..
// TYD): the keyword, then for all but USAGE its one argument, built from the
// installation's paths. Paths are passed whole, however long.
std::vector<std::string> CompanionArguments(const Kestrum& k, std::string_view keyword);

}  // namespace kestrum::companions
