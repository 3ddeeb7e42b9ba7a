// `pack [--areas DIR...]`: the users marked deleted removed, every file that
// counts users by record number moved in step, as one change `undo` takes
// back. Refused while anyone is on line, whatever --force-online says: a
// caller's record would be written back under another number.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddPackCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
