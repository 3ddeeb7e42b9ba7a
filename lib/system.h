// Running another program and waiting for it. The program's fixed commands
// are started directly with an argument vector; the program is looked for in
// the current directory, then on PATH, then beside the running program (so
// the companion built or installed with it is found with no set-up). A
// program that cannot be found is named at the cursor with where it was
// looked for; after a key the run goes on.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::lib {

void SYSTEM(Kestrum& k, const std::string& program, const std::vector<std::string>& args);

}  // namespace kestrum::lib
