// The command line. Without options the program runs on the terminal and
// reads nothing else; --headless runs a key script for tests and automation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/command_line_error.h"
#include "host/headless_flags.h"

namespace kestrum::app {

// The headless options are the companion's too.
struct CommandLine : host::HeadlessFlags {
    bool help = false;
    bool version = false;
};

// `args` without the program name.
host::ParsedCommandLine<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace kestrum::app
