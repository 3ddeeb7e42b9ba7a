// The report viewer: seven lines of a report file at a time on the check
// screen, moved line by line with Up and Down, a window at a time with PgUp
// and PgDn, to either end with Home and End, until Escape. It reads the
// file from its start at every redraw and keeps nothing of it in memory.
#pragma once

#include <span>
#include <string>

#include "checks/finding_actions.h"
#include "lib/context.h"

namespace kestrum::checks {

// lines: the report's lines after its five header lines and its closing
// rule and end line (the findings, and the limit line when there is one);
// its file has 7 + lines lines. `notice`, when not empty, is shown under
// the window: what a report at its limit left out.
//
// With the records of its findings (a check just run), one finding is
// highlighted: the window's last finding, or one above it while the window
// stands at the top and Up went there; D and M act on it.
void ViewReport(Kestrum& k, const std::string& fileName, int lines, const std::string& workFileName,
                const std::string& notice = "", std::span<const FindingRecords> findings = {});

}  // namespace kestrum::checks
