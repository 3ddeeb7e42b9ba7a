// Waiting for one key, as the menus and widgets read it: a key value with
// its code and side flag together.
#pragma once

#include "host/keys.h"
#include "lib/context.h"

namespace kestrum::console {

// Reads keys until one comes, running IdleStep before each poll when asked.
host::Key ReadKey(Kestrum& k, bool idle);

}  // namespace kestrum::console
