// The eight duplicate and quality checks of the checks menu. Each runs its
// pass, writes its report file and shows it; the checks menu is entered
// again afterwards.
#pragma once

#include "lib/context.h"

namespace kestrum::checks {

// index: the checks menu's item 0-7 (voice phone, birth date, birthday,
// data phone, names, handles, garbage characters, password).
void RunCheck(Kestrum& k, int index);

}  // namespace kestrum::checks
