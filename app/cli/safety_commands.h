// The user file's safety from the command line, as the full-screen program
// keeps it: `backup` takes the start-up backup, `restore` writes a backup
// back into USERS.BBS (USERS.VEK, or --from a dated copy or a file: whole
// records unless --force, never USERS.BBS itself, told apart by identity),
// `undo` puts back the journal's last change (refused on a user base
// reordered since; stopped by a journal that cannot be read).
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddSafetyCommands(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
