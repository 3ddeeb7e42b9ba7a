/*
 * Holds the usage text and reads the options of the full-screen and headless program into a
 * CommandLine, stopping at the first word that is wrong.
 */
#include "app/command_line.h"

#include "app/cli/subcommands.h"

namespace kestrum::app {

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
           "  --mono            run as on a monochrome display (VIDEOKIND 0)\n" +
           cli::SubcommandUsage();
}

host::ParsedCommandLine<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Reading goes on after --help and --version, so a wrong word behind them is still an
            // error.
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else {
            // The index goes along because a flag such as --keys has its value in the next word.
            // The answer is an error, true for a flag it took, or false for a word it does not
            // know, which becomes UnknownOption.
            const auto taken = host::TakeHeadlessFlag(args, i, cl);
            if (const auto* bad = std::get_if<host::CommandLineError>(&taken)) return *bad;
            if (!std::get<bool>(taken)) return host::UnknownOption(a);
        }
    }
    // Asked only after the last word, since --headless may come behind the options that need it.
    if (auto bad = host::HeadlessOnlyError(cl)) return *bad;
    return cl;
}

}  // namespace kestrum::app
