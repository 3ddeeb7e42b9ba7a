// The command line of mkdemo:
//   mkdemo DIR [--seed N] [--users N] [--no-duplicates] [--usage-cfg PATH]
#pragma once

#include <string>
#include <vector>

#include "tools/demo/installation.h"

namespace kestrum::demo {

struct MkdemoArgs {
    std::filesystem::path dir;
    InstallationOptions options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

constexpr std::size_t kMaxDemoUsers = 65535;

// `args` without the program name.
MkdemoArgs parseMkdemoArgs(const std::vector<std::string>& args);

std::string mkdemoUsage();

}  // namespace kestrum::demo
