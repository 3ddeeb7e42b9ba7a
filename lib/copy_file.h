// A byte-for-byte copy of one file to another, made by the program itself
// (never a shell command). The target is written beside itself first and
// renamed into place, so it is never left half written.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::lib {

// Paths are the program's own (DOS) names. Traces "COPY src dst ok|failed".
bool CopyFile(Kestrum& k, const std::string& source, const std::string& target);

}  // namespace kestrum::lib
