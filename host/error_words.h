// A system error number as a sysop reads it on the screen: short, lower
// case, fit to follow "because".
#pragma once

#include <string>

namespace kestrum::host {

std::string ErrnoInWords(int err);

}  // namespace kestrum::host
