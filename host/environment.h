// The process environment as NAME=value entries, in the order the process
// holds them, and lookups over such a list.
#pragma once

#include <string>
#include <vector>

#include "host/dos_path.h"

namespace kestrum::host {

std::vector<std::string> ProcessEnvironmentList();

// A lookup over the entries: the value of the first NAME=... entry.
EnvLookup LookupIn(std::vector<std::string> entries);

}  // namespace kestrum::host
