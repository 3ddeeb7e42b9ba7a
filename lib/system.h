// Running another program and waiting for it. The program's fixed commands
// are started directly with an argument vector; the program is looked for in
// the current directory, then on PATH, then beside the running program (so
// the companion built or installed with it is found with no set-up). A
// program that cannot be found is named at the cursor with where it was
// looked for; after a key the run goes on. A caller that names it on its own
// screen asks for no notice and no key.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::lib {

// Where a program is looked for, as the notices say it.
inline constexpr const char* kProgramSearchPlaces = "the working folder, on PATH or beside kestrum";

enum class WhenNotFound {
    NoticeAndKey,  // name it on the bottom row and wait for a key
    Quietly,       // only the trace: the caller says it its own way
};

// Gives false when the program was not found.
bool SYSTEM(Kestrum& k, const std::string& program, const std::vector<std::string>& args,
            WhenNotFound notFound = WhenNotFound::NoticeAndKey);

}  // namespace kestrum::lib
