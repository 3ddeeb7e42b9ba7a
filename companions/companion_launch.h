// Launches of the companion program from the system and extras menus.
#pragma once

#include "lib/context.h"

namespace kestrum::companions {

// index: the system menu's item 0-2.
void RunSystemItem(Kestrum& k, int index);
// index: the extras menu's item 0-4 (item 5, Reserved, does nothing).
void RunExtrasItem(Kestrum& k, int index);

}  // namespace kestrum::companions
