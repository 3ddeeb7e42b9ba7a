// A system error number as a sysop reads it on the screen: short, lower
// case, fit to follow "because".
#pragma once

#include <string>

namespace kestrum::host {

std::string ErrnoInWords(int err);

// A failure given as a DOS error number and the system error behind it (0
// when there was none): the system's reason when known, else the number's.
std::string DosFailureInWords(int dosError, int systemError);

}  // namespace kestrum::host
