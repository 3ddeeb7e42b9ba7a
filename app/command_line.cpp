#include "app/command_line.h"

namespace kestrum::app {

namespace {

bool ParseDate(const std::string& s, host::Date& d) {
    // MM-DD-YYYY
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    d.month = std::stoi(s.substr(0, 2));
    d.day = std::stoi(s.substr(3, 2));
    d.year = std::stoi(s.substr(6, 4));
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31;
}

}  // namespace

std::string UsageText() {
    return "usage: kestrum\n"
           "       kestrum --headless [--keys FILE] [--dump FILE] [--dump-raw FILE]\n"
           "                          [--trace FILE] [--today MM-DD-YYYY] [--mono]\n"
           "       kestrum --help | --version\n"
           "\n"
           "Without options KESTRUM runs full-screen on the terminal. It finds the\n"
           "RemoteAccess installation through RA; DOS drive X maps to the folder named\n"
           "by KESTRUM_DRIVE_X.\n"
           "  --headless        run without a terminal, keys from a script\n"
           "  --keys FILE       the key script (tokens such as <Enter> <Down> <F1> <x72> 100)\n"
           "  --dump FILE       write the last screen as 25 lines of text and the cursor\n"
           "  --dump-raw FILE   write the last screen's 4000 bytes\n"
           "  --trace FILE      write one line per event (BELL, TONE, RUN, RAN, COPY, END)\n"
           "  --today DATE      fix today's date (MM-DD-YYYY)\n"
           "  --mono            run as on a monochrome display (VIDEOKIND 0)\n";
}

host::ParsedCommandLine<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--keys" || a == "--dump" || a == "--dump-raw" || a == "--trace" || a == "--today";
        if (takesValue && i + 1 >= args.size()) return host::NeedsAValue(a);
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--mono") {
            cl.mono = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--keys") {
            cl.keysPath = args[++i];
        } else if (a == "--dump") {
            cl.dumpPath = args[++i];
        } else if (a == "--dump-raw") {
            cl.dumpRawPath = args[++i];
        } else if (a == "--trace") {
            cl.tracePath = args[++i];
        } else if (a == "--today") {
            const std::string& d = args[++i];
            host::Date date;
            if (!ParseDate(d, date)) return host::WrongValue(a, "a date MM-DD-YYYY", d);
            cl.today = date;
        } else {
            return host::UnknownOption(a);
        }
    }
    const bool headlessOnly = !cl.keysPath.empty() || !cl.dumpPath.empty() || !cl.dumpRawPath.empty() ||
                              !cl.tracePath.empty() || cl.today.has_value() || cl.mono;
    if (headlessOnly && !cl.headless) {
        return host::CommandLineError{"--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"};
    }
    return cl;
}

}  // namespace kestrum::app
