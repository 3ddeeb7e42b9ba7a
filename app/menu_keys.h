// Which of a menu's key tests a key meets: the menu's tests are tried in its
// own order and the first that matches wins.
#pragma once

#include <optional>

#include "app/menu_tables.h"

namespace kestrum::app {

// code: the key's character code, or its scan code when `extended` is set.
// Escape (27) and Enter (13) match on the code alone, so an extended key
// with scan code 27 counts as Escape.
std::optional<KeyTest> MatchKey(const MenuLayout& menu, int code, bool extended);

}  // namespace kestrum::app
