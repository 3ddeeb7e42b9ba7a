// `index rebuild`: a new USERSIDX.BBS made from USERS.BBS, the old one kept
// in the dated backups, through the write gate and the journal, so that
// `undo` puts the old one back while the new one is as the rebuild wrote it.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddIndexCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
