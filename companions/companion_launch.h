// Launches of the companion program ORLIK.EXE from the system and extras
// menus: the screen shown while it runs, its argument vector, and what
// clears the screen after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/context.h"

namespace kestrum::companions {

// index: the system menu's item 0-2.
void RunSystemItem(Kestrum& k, int index);
// index: the extras menu's item 0-4 (item 5, Reserved, does nothing).
void RunExtrasItem(Kestrum& k, int index);

// The arguments ORLIK.EXE gets for a keyword (USAGE, SYS, LAS, GAM, TYA ..
// TYD): the keyword, then for all but USAGE its one argument, built from the
// installation's paths. Paths are passed whole, however long.
std::vector<std::string> CompanionArguments(const Kestrum& k, std::string_view keyword);

}  // namespace kestrum::companions
