// The date a report title ends with: "05 Mar 1996", built from the system
// date when the check is started.
#pragma once

#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::checks {

// From a TODAY text (MM-DD-YYYY).
std::string ReportDateOf(std::string_view today);
std::string ReportDate(Kestrum& k);

}  // namespace kestrum::checks
