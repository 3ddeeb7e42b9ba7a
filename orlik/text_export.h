// TYA, TYB, TYC, TYD: a text file of the user base in the current
// directory (TYPEA.TXT .. TYPED.TXT), replacing an older one, users in
// record order; a progress bar while it is written, the count at the end.
// USERS.BBS is only read.
#pragma once

#include <string>

#include "orlik/export_lines.h"
#include "orlik/orlik.h"

namespace kestrum::orlik {

void WriteTextExport(Orlik& o, ExportKind kind, const std::string& usersPath);

}  // namespace kestrum::orlik
