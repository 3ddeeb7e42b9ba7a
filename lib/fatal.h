// The fatal file-error handler: the one exit that every checked library
// failure takes. It clears the screen, shows three fixed lines and the
// number, and ends the run. Lives here, below every layer that calls it.
#pragma once

#include "lib/context.h"

namespace kestrum::lib {

[[noreturn]] void Fatal(Kestrum& k, FileError err);

// Enters the fatal handler when err is not 0.
inline void Check(Kestrum& k, FileError err) {
    if (err != 0) Fatal(k, err);
}

}  // namespace kestrum::lib
