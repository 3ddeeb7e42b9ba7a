// SYS: the system's total of calls in SYSINFO.BBS beside the call counts of
// the users in USERS.BBS added up. E types a new total, S takes the users'
// sum; each asks first, copies SYSINFO.BBS to SYSINFO.BAK beside it, and
// writes bytes 0-3 of SYSINFO.BBS only.
#pragma once

#include <string>

#include "orlik/orlik.h"

namespace kestrum::orlik {

constexpr long kSysInfoSize = 168;

// `argument` is "SYSINFO!USERS", as the command line checked it.
void EditSystemCalls(Orlik& o, const std::string& argument);

}  // namespace kestrum::orlik
