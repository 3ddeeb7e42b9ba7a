// The command line. Without options the program runs on the terminal and
// reads nothing else; --headless runs a key script for tests and automation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/command_line_error.h"

namespace kestrum::app {

struct CommandLine {
    bool headless = false;
    bool mono = false;
    bool help = false;
    bool version = false;
    std::string keysPath;
    std::string dumpPath;
    std::string dumpRawPath;
    std::string tracePath;
    std::optional<host::Date> today;
};

// `args` without the program name.
host::ParsedCommandLine<CommandLine> ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace kestrum::app
