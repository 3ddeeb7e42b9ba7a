// `delete RECORD...` and `merge KEEP DROP`: acting on duplicates a check
// found, through the write gate like every change (journalled, undoable).
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddUserActionCommands(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
