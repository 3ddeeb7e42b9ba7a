// The one way a run ends: thrown from anywhere, caught in main, so the
// terminal is restored by the same path for every ending.
#pragma once

#include <string>

namespace kestrum::host {

struct ProgramEnd {
    // "exit", "fatal N", "no-ra", "no-config", "no-drive", "keys-exhausted",
    // "signal".
    std::string reason;
};

}  // namespace kestrum::host
