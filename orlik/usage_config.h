// USAGE.CFG in the current directory, as kestrum's first run writes it: one
// node folder a line (a DOS path such as C:\RA\NODE1, or a host path), CR LF
// or LF line ends. A blank line or one longer than 80 characters means the
// file is not what kestrum wrote, and nothing is guessed from it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "lib/context.h"

namespace kestrum::orlik {

constexpr const char* kUsageConfig = "USAGE.CFG";
constexpr std::size_t kLongestNodeFolder = 80;

struct NodeFolders {
    std::vector<std::string> folders;  // line 1 first
};

// The folders, or what is wrong with the file, naming it.
std::variant<NodeFolders, std::string> ReadUsageConfig(Kestrum& k);

// The lines of a USAGE.CFG's bytes, or what is wrong with them.
std::variant<NodeFolders, std::string> ParseUsageConfig(const std::string& bytes);

}  // namespace kestrum::orlik
