// A system error number as a sysop reads it on the screen: short, lower
// case, fit to follow "because".
#pragma once

#include <optional>
#include <string>

namespace kestrum::host {

std::string ErrnoInWords(int err);

// The words of a DOS error number that the system's errors and the text
// files' IOERR share (2 file not found ... 39 disk full); nothing for others.
std::optional<std::string> DosErrorWords(int code);

// A failure given as a DOS error number and the system error behind it (0
// when there was none): the system's reason when known, else the number's.
std::string DosFailureInWords(int dosError, int systemError);

}  // namespace kestrum::host
