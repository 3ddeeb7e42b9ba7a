// LAS: today's callers of LASTCALL.BBS in a list. Up and Down choose one,
// Enter edits its fields, A adds a made-up caller at the end; each write
// is asked first, follows a LASTCALL.BAK copy and writes one whole record,
// in place or appended. A missing or empty file is an empty list that A
// can start.
#pragma once

#include <string>

#include "orlik/orlik.h"

namespace kestrum::orlik {

void EditLastCallers(Orlik& o, const std::string& lastcall);

// The list's rows and columns, for the tests.
namespace caller_list {
constexpr int kFirstRow = 6;
constexpr int kRows = 14;
}  // namespace caller_list

}  // namespace kestrum::orlik
