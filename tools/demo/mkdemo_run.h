// One run of mkdemo, apart from the process: what it writes goes to `out`,
// what went wrong to `err`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kestrum::demo {

// `args` without the program name. Gives the process's exit status: 0, 1
// when the installation could not be written, 2 for a bad command line.
int RunMkdemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrum::demo
