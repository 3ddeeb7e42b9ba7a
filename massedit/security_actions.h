// The items of the security menu: the six selections by security or age
// with their changes, the restore of the user file, and the all-users flag
// changes. Each ends by returning; the security menu is entered again.
#pragma once

#include "lib/context.h"

namespace kestrum::massedit {

// index: the security menu's item 0-8.
void RunSecurityItem(Kestrum& k, int index);

}  // namespace kestrum::massedit
