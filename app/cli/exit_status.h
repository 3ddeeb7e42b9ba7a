// How a subcommand ends: the exit statuses scripts and cron rely on, and the
// one exception a subcommand throws when it cannot go on.
#pragma once

#include <string>

namespace kestrum::app::cli {

enum ExitStatus : int {
    kDone = 0,
    kFindings = 1,        // something was found, and --fail-on-findings was given
    kBadCommandLine = 2,  // also a bad --where expression or value
    kCannotUse = 3,       // the installation or a file could not be used
};

// Told on standard error as "kestrum: MESSAGE"; nothing more is done.
struct CommandFailure {
    int status = kCannotUse;
    std::string message;
};

}  // namespace kestrum::app::cli
