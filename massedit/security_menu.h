// The security menu's entries: the six selections by security or age with
// their changes, the restore of the user file, and the all-users flag
// changes. Each action ends by returning; the security menu is entered again.
#pragma once

#include <span>

#include "console/ui/menu_item.h"
#include "massedit/criterion.h"

namespace kestrum::massedit {

std::span<const console::MenuItem> SecurityMenuItems();

// The value entry, the field menu and the chosen change for one criterion.
void RunSelectionChange(Kestrum& k, const Criterion& criterion);

}  // namespace kestrum::massedit
