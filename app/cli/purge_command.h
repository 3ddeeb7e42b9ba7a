// `purge --inactive DAYS`: every user whose last call is more than DAYS
// days before today marked deleted, through the mass-change engine and the
// write gate like any change (journalled, undoable). The sysop's record,
// No-kill users and users already deleted are passed by; users without a
// readable last call are listed as skipped.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddPurgeCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
