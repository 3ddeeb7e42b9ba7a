// The fatal file-error handler: the one exit that every checked library
// failure takes. It clears the screen, shows three fixed lines, the number
// and what failed, and ends the run. Lives here, below every layer that
// calls it.
#pragma once

#include <optional>

#include "host/program_end.h"
#include "lib/context.h"

namespace kestrum::lib {

// How the handler ends the run: a ProgramEnd ("fatal N") that also carries
// the number and what failed, for a face without the screen to tell it.
struct FatalEnd : host::ProgramEnd {
    FileError error = 0;
    std::optional<FileFailure> failure;
};

// Below the three lines and the number, what failed: the last failed
// operation of the file services, or `failure` when the caller knows it.
[[noreturn]] void Fatal(Kestrum& k, FileError err);
[[noreturn]] void Fatal(Kestrum& k, FileError err, const FileFailure& failure);

// Enters the fatal handler when err is not 0.
inline void Check(Kestrum& k, FileError err) {
    if (err != 0) Fatal(k, err);
}

}  // namespace kestrum::lib
