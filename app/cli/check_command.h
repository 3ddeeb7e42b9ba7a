// `kestrum check NAME... | all`: the checks by name through the same engine
// as the checks menu, each writing the same *.DUP report (unless
// --no-report) and printing its findings with the record numbers, names and
// compared values of both users as they are found: at most the report's
// 801 a check, or every one with --all-findings.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddCheckCommand(CLI::App& app, Command& chosen, CommonOptions& common);

}  // namespace kestrum::app::cli
