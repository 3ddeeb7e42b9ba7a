/*
 * Turns the argument list into MkdemoArgs in one pass from left to right and stops at the first
 * error, which it returns rather than throws. Options start from their defaults, and a repeated
 * option keeps its last value, while a second DIR is refused. DIR may stand anywhere among the
 * options.
 */
#include "tools/demo/mkdemo_args.h"

#include <charconv>
#include <cstdint>

namespace kestrum::demo {

namespace {

// Accepts plain decimal digits only. The whole text must be used up, so "12x" fails although 12
// was parsed; a minus sign, an empty text and a number past 64 bits fail too. As `value` may be
// changed even on failure, callers pass a local and copy it after success.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && stop == end;
}

}  // namespace

std::string MkdemoUsage() {
    return "usage: mkdemo DIR [--seed N] [--users N] [--no-duplicates] [--usage-cfg PATH] [--deleted P] [--message-areas]\n"
           "  DIR          host folder that stands for drive C:\n"
           "  --seed N     seed of the generated users (default 1996)\n"
           "  --users N    number of users, 0 to 65535 (default 300)\n"
           "  --no-duplicates  write random users only\n"
           "  --usage-cfg PATH folder to write USAGE.CFG into\n"
           "  --deleted P  mark P percent of the users deleted besides (0 to 100)\n"
           "  --message-areas  write LASTREAD.BBS, USERSXI.BBS, two Squish and two JAM areas\n";
}

host::ParsedCommandLine<MkdemoArgs> ParseMkdemoArgs(const std::vector<std::string>& args) {
    MkdemoArgs parsed;
    bool haveDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--seed" || arg == "--users" || arg == "--usage-cfg" || arg == "--deleted";
        // This check lets the branches below step to args[++i] without looking at the bounds
        // again. `arg` still refers to the option itself after the step, so an error can name both
        // option and value.
        if (takesValue && i + 1 >= args.size()) return host::NeedsAValue(arg);
        if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!ParseNumber(args[++i], seed)) return host::WrongValue(arg, "a whole number", args[i]);
            parsed.options.seed = seed;
        } else if (arg == "--users") {
            std::uint64_t users = 0;
            if (!ParseNumber(args[++i], users) || users > kMaxDemoUsers) {
                return host::WrongValue(arg, "a number from 0 to 65535", args[i]);
            }
            parsed.options.userCount = static_cast<std::size_t>(users);
        } else if (arg == "--no-duplicates") {
            parsed.options.plantDuplicates = false;
        } else if (arg == "--deleted") {
            std::uint64_t percent = 0;
            if (!ParseNumber(args[++i], percent) || percent > 100) {
                return host::WrongValue(arg, "a percentage from 0 to 100", args[i]);
            }
            parsed.options.deletedPercent = static_cast<int>(percent);
        } else if (arg == "--message-areas") {
            parsed.options.messageAreas = true;
        } else if (arg == "--usage-cfg") {
            parsed.options.usageCfgDir = std::filesystem::path(args[++i]);
        } else if (arg.starts_with("-")) {
            // Comes after the known options, so whatever is left with a leading dash is an unknown
            // one; a DIR cannot start with a dash.
            return host::UnknownOption(arg);
        } else if (haveDir) {
            return host::CommandLineError{"more than one DIR given: " + parsed.dir.string() + " and " + arg};
        } else {
            parsed.dir = arg;
            haveDir = true;
        }
    }
    if (!haveDir) return host::CommandLineError{"no DIR given"};
    return parsed;
}

}  // namespace kestrum::demo
