// Which of a menu's key tests a key meets: the menu's tests are tried in its
// own order and the first that matches wins.
#pragma once

#include <optional>

#include "app/menu_tables.h"

namespace kestrum::app {

// Escape and Enter match on the code alone, so an extended key with
// Escape's code counts as Escape.
std::optional<KeyTest> MatchKey(const MenuLayout& menu, host::Key key);

}  // namespace kestrum::app
