// The report viewer: seven lines of a report file at a time on the check
// screen, moved line by line with Up and Down, a window at a time with PgUp
// and PgDn, to either end with Home and End, until Escape. It reads the
// file from its start at every redraw and keeps nothing of it in memory.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::checks {

// entries: the report's finding count; its file has 7 + entries lines.
void ViewReport(Kestrum& k, const std::string& fileName, int entries, const std::string& workFileName);

}  // namespace kestrum::checks
