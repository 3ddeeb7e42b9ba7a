// The checks menu's face of a check: the check screen, its status line and
// progress bar as the pass goes, each finding in the scrolling window as it
// is made, then the report in the viewer, the notice that nothing was
// found, or what kept the check from a result.
#pragma once

#include <string_view>

#include "checks/check_definition.h"
#include "lib/context.h"

namespace kestrum::checks {

// The checks menu's action: the check run and shown, returning when the
// sysop has left the viewer or dismissed the notice.
void RunCheckOnScreen(Kestrum& k, const CheckDefinition& check);

// One finding's report line entering the window at row 10, the six before
// it moved up a row.
void ShowReportLine(Kestrum& k, std::string_view line);

// "NO DUPES DETECTED PRESS ANY KEY", until a key.
void ShowNothingFound(Kestrum& k);

}  // namespace kestrum::checks
