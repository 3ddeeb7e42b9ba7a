// A byte-for-byte copy of one file to another, made by the program itself
// (never a shell command). The target is written beside itself first and
// renamed into place, so it is never left half written.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::lib {

// Paths are the program's own (DOS) names. Traces "COPY src dst ok|failed".
bool CopyFile(Kestrum& k, const std::string& source, const std::string& target);

// The copy as the interpreter's COPY command shows it on the screen: a blank
// in black on black at the top left, the copy, then its one-line report from
// row 1 in the attributes the cells already have. Nothing else is reported.
void CopyWithConsoleReport(Kestrum& k, const std::string& source, const std::string& target);

}  // namespace kestrum::lib
