#pragma once
// screenc OUT.OVR [--bin-dir DIR] SOURCE...  (exactly one source per image)

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/command_line_error.h"

namespace kestrum::screenc {

struct ScreencOptions {
    std::filesystem::path output;
    std::optional<std::filesystem::path> binDir;  // one .bin per image, when given
    std::vector<std::filesystem::path> sources;
};

// `args` without the program name.
host::ParsedCommandLine<ScreencOptions> ParseScreencArgs(const std::vector<std::string>& args);

std::string ScreencUsage();

// Compiles the sources named in args (program name not included) and writes
// the library; errors go to err. Returns the process exit code: 0, 1 when a
// source or the library is at fault, 2 for a bad command line.
int RunScreenc(const std::vector<std::string>& args, std::ostream& err);

}  // namespace kestrum::screenc
