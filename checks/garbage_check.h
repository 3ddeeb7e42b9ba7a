// The garbage-character check: every user by itself, straight from
// USERS.BBS. A name or handle may hold letters and spaces; a location also
// digits, full stops and commas. Each field with any other character gives
// one entry, in the order name, handle, location.
#pragma once

#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::checks {

enum class GarbageField { Name, Handle, Location };

// Whether every character of the text is allowed in the field.
bool CleanText(std::string_view text, GarbageField field);

void RunGarbageCheck(Kestrum& k, std::string_view title, const std::string& workFileName);

}  // namespace kestrum::checks
