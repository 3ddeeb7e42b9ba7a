// The companion's command line: kestrum's headless options, then the
// keyword and its one argument, as kestrum starts it
// (orlik SYS C:\RA\SYSINFO.BBS!C:\RA\MSGBASE\USERS.BBS).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlik/keyword.h"
#include "host/command_line_error.h"
#include "host/headless_flags.h"

namespace kestrum::orlik {

struct OrlikCommandLine : host::HeadlessFlags {
    bool help = false;
    bool version = false;
    Keyword keyword = Keyword::Usage;
    std::string argument;  // empty for USAGE
};

// `args` without the program name. Options come before the keyword; what
// follows it is its argument, whatever it looks like.
host::ParsedCommandLine<OrlikCommandLine> ParseOrlikCommandLine(const std::vector<std::string>& args);

std::string OrlikUsageText();

// Why a keyword that draws on the screen cannot run without a terminal:
// "USAGE needs a terminal: standard input and output must both be one".
// `reason` is the terminal back end's, which says once more that a
// terminal is needed: said here once.
std::string NeedsTerminalWords(std::string_view keyword, std::string_view reason);

// SYS's argument: the SYSINFO.BBS path, "!", the USERS.BBS path.
struct SysArgument {
    std::string sysinfo;
    std::string users;
};
// Split at the first "!"; nothing when either side is empty.
std::optional<SysArgument> SplitSysArgument(const std::string& argument);

}  // namespace kestrum::orlik
