// `status`: what a sysop checks before a change beside a live BBS: who is
// on line, the locks other programs hold on USERS.BBS and its companions,
// the kind of protection that gives, the journal's last change and the
// newest dated backup. Reads only.
#pragma once

#include <CLI/CLI.hpp>

#include "app/cli/command_options.h"

namespace kestrum::app::cli {

void AddStatusCommand(CLI::App& app, Command& chosen);

}  // namespace kestrum::app::cli
