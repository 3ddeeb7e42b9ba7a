// The subcommands of kestrum, for scripts and cron: which command lines name
// one, and running it. Parsed with CLI11; each group of subcommands adds
// itself to the one table.
#pragma once

#include <string>
#include <vector>

namespace kestrum::app::cli {

// Whether `args` (without the program's name) run a subcommand: a word
// first, after any of the options every subcommand takes (--ra DIR, --today
// DATE, --quiet). A word that names none is told as an unknown command.
bool NamesASubcommand(const std::vector<std::string>& args);

// Parses and runs; gives the exit status (see exit_status.h).
int RunSubcommand(const std::vector<std::string>& args, const std::string& programDir);

// The subcommands' lines of the program's usage text.
std::string SubcommandUsage();

}  // namespace kestrum::app::cli
