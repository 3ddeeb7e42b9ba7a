// The command line. Without options the program runs on the terminal and
// reads nothing else; --headless runs a key script for tests and automation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"

namespace kestrum::app {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string keysPath;
    std::string dumpPath;
    std::string dumpRawPath;
    std::string tracePath;
    std::optional<host::Date> today;
};

// Gives the parsed options, or an error message in `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

}  // namespace kestrum::app
