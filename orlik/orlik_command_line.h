// The companion's command line: kestrum's headless options, then the
// keyword and its one argument, as kestrum starts it
// (orlik SYS C:\RA\SYSINFO.BBS!C:\RA\MSGBASE\USERS.BBS).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orlik/keyword.h"
#include "host/command_line_error.h"
#include "host/headless_flags.h"

namespace kestrum::orlik {

struct OrlikCommandLine : host::HeadlessFlags {
    bool help = false;
    Keyword keyword = Keyword::Usage;
    std::string argument;  // empty for USAGE
};

// `args` without the program name. Options come before the keyword; what
// follows it is its argument, whatever it looks like.
host::ParsedCommandLine<OrlikCommandLine> ParseOrlikCommandLine(const std::vector<std::string>& args);

std::string OrlikUsageText();

// SYS's argument: the SYSINFO.BBS path, "!", the USERS.BBS path.
struct SysArgument {
    std::string sysinfo;
    std::string users;
};
// Split at the first "!"; nothing when either side is empty.
std::optional<SysArgument> SplitSysArgument(const std::string& argument);

}  // namespace kestrum::orlik
