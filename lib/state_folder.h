// The folder of the user base's own state on this host: the change journal
// and the dated backups. It belongs to the user base, not to the folder a
// run starts in, so a change or a copy made from cron in one folder is
// found by the menus started in another.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::lib {

constexpr const char* kStateDirVariable = "KESTRUM_STATE_DIR";

// KESTRUM_STATE_DIR when set (and not empty), else the user-base folder
// (the one that holds USERS.BBS), without a trailing slash.
std::string StateFolder(Kestrum& k);

}  // namespace kestrum::lib
