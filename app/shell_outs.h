// The main menu's two items that come back into its key loop: the
// RemoteAccess user manager and the About screen. Both save the screen to
// KESTRUM.$$$ and restore it afterwards.
#pragma once

#include "lib/context.h"

namespace kestrum::app {

// The temporary file a saved screen lives in while an item runs.
inline constexpr const char* kSavedScreen = "KESTRUM.$$$";

// Runs RAMGR.EXE -U (user-edit mode); where it is not found, offers the
// user editor of our own instead. The menu reappears as it was saved.
void RunRamgr(Kestrum& k);

// Shows the About screen until a key is pressed (no click, no idle step).
void ShowAbout(Kestrum& k);

}  // namespace kestrum::app
