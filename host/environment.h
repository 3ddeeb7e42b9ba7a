// The process environment as NAME=value entries, in the order the process
// holds them, and lookups over such a list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_path.h"

namespace kestrum::host {

std::vector<std::string> ProcessEnvironmentList();

// A lookup over the entries: the value of the first NAME=... entry.
EnvLookup LookupIn(std::vector<std::string> entries);

// A setting's whole number: digits alone (no sign, no space, not empty),
// at most `most`; nothing otherwise, however many digits there are.
std::optional<long> WholeNumberUpTo(std::string_view text, long most);

}  // namespace kestrum::host
