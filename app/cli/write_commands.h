// The mass changes from the command line, writing the bytes the field menu
// writes: `set FIELD=VALUE...`, `switch NAME on|off|toggle` and `flag A1-D8|A-D
// on|off` for the users of a --where expression, and `flags on|off` for
// every flag of every user, as the security menu's two items.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddWriteCommands(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
