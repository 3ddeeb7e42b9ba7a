// Who is on line now, from RemoteAccess's USERON.BBS in its system
// directory: one 214-byte record a line, a name of length 0 a free line.
// Read before every write to the user file, since RemoteAccess writes a
// caller's record back at log-off and would undo a change made meanwhile.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::userbase {

constexpr int kUseronRecordSize = 214;
// A line's number is one byte: a file of more records is no USERON.BBS.
constexpr int kMaxLines = 255;

struct CallerOnline {
    int line = 0;
    std::string name;  // as stored, code page 437
};

struct CallersOnline {
    // Empty when the file could be read as whole records (or is missing,
    // which means nobody is on line); else what is wrong with it, in words
    // that name it: not a regular file, too large, not whole records, or
    // the system's reason it cannot be opened or read.
    std::string problem;
    std::vector<CallerOnline> callers;
    bool readable() const { return problem.empty(); }
};

// Opened without blocking (a FIFO at the name is refused, never waited
// on) and read whole, at most kMaxLines records.
CallersOnline ReadCallersOnline(Kestrum& k);

}  // namespace kestrum::userbase
