// The command line of mkdemo:
//   mkdemo DIR [--seed N] [--users N] [--no-duplicates] [--usage-cfg PATH]
//              [--deleted P] [--message-areas]
#pragma once

#include <string>
#include <vector>

#include "host/command_line_error.h"
#include "tools/demo/installation.h"

namespace kestrum::demo {

struct MkdemoArgs {
    std::filesystem::path dir;
    InstallationOptions options;
};

constexpr std::size_t kMaxDemoUsers = 65535;

// `args` without the program name.
host::ParsedCommandLine<MkdemoArgs> ParseMkdemoArgs(const std::vector<std::string>& args);

std::string MkdemoUsage();

}  // namespace kestrum::demo
