// `kestrum check NAME... | all`: the eight checks by name, each writing the
// same *.DUP report as the checks menu (through the menu's own pass, unless
// --no-report) and printing its findings with the record numbers, names
// and compared values of both users: at most the report's 801 a check, or
// every one with --all-findings.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddCheckCommand(CLI::App& app, Command& chosen, CommonOptions& common);

}  // namespace kestrum::app::cli
