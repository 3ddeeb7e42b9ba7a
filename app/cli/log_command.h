// `log`: the changes of the journal, newest last, or with --records every
// write they made, each row printed as the journal is read. A journal that
// cannot be read stops it with its reason.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddLogCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
