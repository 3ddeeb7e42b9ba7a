// `user find TEXT`, `user show RECORD|NAME`, `user set RECORD FIELD=VALUE...`
// and `user password RECORD`: one user looked up, shown whole and changed
// field by field, through the write gate like every change (journalled,
// undoable; the password never shown, echoed or journalled). Dates are
// ISO 8601 in and out, as --where takes them.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddUserCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
