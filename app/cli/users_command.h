// `kestrum users`: the users a --where expression selects (every user
// without one), each with its record number and the chosen fields.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

constexpr const char* kDefaultFields = "name,security,age,lastcall";

void AddUsersCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
