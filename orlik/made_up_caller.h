// The caller A adds to LASTCALL.BBS: a plausible name, city and speed, on
// line after the last of today's callers logged off. The same list on the
// same day gives the same caller.
#pragma once

#include <vector>

#include "orlik/last_caller.h"
#include "host/backend.h"

namespace kestrum::orlik {

LastCaller MakeUpCaller(const std::vector<LastCaller>& today, const host::Date& date);

// "HH:MM" moved on by `minutes`, no later than 23:59; nothing when the
// time is not HH:MM.
std::string LaterTime(const std::string& time, int minutes);

}  // namespace kestrum::orlik
