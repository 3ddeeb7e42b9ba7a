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
           "                          [--trace FILE] [--today MM-DD-YYYY]\n"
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
           "  --today DATE      fix today's date (MM-DD-YYYY)\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--keys") {
            if (!value(cl.keysPath)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(cl.dumpPath)) return std::nullopt;
        } else if (a == "--dump-raw") {
            if (!value(cl.dumpRawPath)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(cl.tracePath)) return std::nullopt;
        } else if (a == "--today") {
            std::string d;
            if (!value(d)) return std::nullopt;
            host::Date date;
            if (!ParseDate(d, date)) {
                error = "--today wants a date MM-DD-YYYY, not " + d;
                return std::nullopt;
            }
            cl.today = date;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    const bool headlessOnly = !cl.keysPath.empty() || !cl.dumpPath.empty() || !cl.dumpRawPath.empty() ||
                              !cl.tracePath.empty() || cl.today.has_value();
    if (headlessOnly && !cl.headless) {
        error = "--keys, --dump, --dump-raw, --trace and --today need --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace kestrum::app
