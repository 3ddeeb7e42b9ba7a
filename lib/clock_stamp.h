// The moment a file of the program's is stamped with: the date is the
// program's today (a headless run may fix it), the time of day the clock's.
#pragma once

#include <string>

#include "lib/context.h"

namespace kestrum::lib {

// Formatted with printf's six numbers in turn: year, month, day, hour,
// minute, second, e.g. "%04d-%02d-%02d %02d:%02d:%02d".
std::string ClockStamp(Kestrum& k, const char* format);

}  // namespace kestrum::lib
