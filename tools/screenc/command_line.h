#pragma once
// screenc OUT.OVR [--bin-dir DIR] SOURCE...  (exactly one source per image)

#include <ostream>
#include <string>
#include <vector>

namespace kestrum::screenc {

// Compiles the sources named in args (program name not included) and writes
// the library; errors go to err. Returns the process exit code.
int runScreenc(const std::vector<std::string>& args, std::ostream& err);

}  // namespace kestrum::screenc
