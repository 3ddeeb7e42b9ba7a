/*
 * Turns the argument list into either a filled OrlikCommandLine or one error in words. The parser
 * works from left to right in two stages: options up to the first word without a dash, then the
 * keyword and what must follow it. The first thing found wrong is returned and the rest is not
 * looked at, so the order of the checks decides which message the user sees. SplitSysArgument is
 * used here only to test the shape of SYS's argument; the two paths stay joined in the result.
 */
#include "orlik/orlik_command_line.h"

namespace kestrum::orlik {

std::string OrlikUsageText() {
    std::string usage =
        "usage: orlik KEYWORD [ARGUMENT]\n"
        "       orlik --headless [--keys FILE] [--dump FILE] [--dump-raw FILE]\n"
        "                        [--trace FILE] [--today MM-DD-YYYY] [--mono]\n"
        "                        KEYWORD [ARGUMENT]\n"
        "       orlik --help | --version\n"
        "\n"
        "The companion of KESTRUM. The keyword may be in any case:\n";
    const auto line = [&usage](const std::string& left, const std::string& words) {
        // Pads the left part to 19 cells so the explanations line up: SYS SYSINFO!USERS has 17 and
        // gets two spaces. A left part of 19 or more still gets one.
        usage += "  " + left + std::string(left.size() < 19 ? 19 - left.size() : 1, ' ') + words + "\n";
    };
    line("USAGE", "busy minutes by the hour of each line listed in USAGE.CFG");
    line("SYS SYSINFO!USERS", "the system's total calls beside the users' call counts");
    line("LAS LASTCALL", "today's callers: view, edit, add a made-up one");
    line("TYA USERS", "write TYPEA.TXT: names, data and voice telephone numbers");
    line("TYB USERS", "write TYPEB.TXT: locations, names, voice telephone numbers");
    line("TYC USERS", "write TYPEC.TXT: addresses, telephone numbers, dates");
    line("TYD USERS", "write TYPED.TXT: names and addresses in envelope layout");
    line("GAM USERS", "a space-invader game; the invaders carry users' initials");
    usage +=
        "SYSINFO, LASTCALL and USERS are the paths of SYSINFO.BBS, LASTCALL.BBS and\n"
        "USERS.BBS: DOS paths (drive X maps to the folder named by KESTRUM_DRIVE_X)\n"
        "or host paths. The text files are written into the current directory.\n"
        "Exit status: 0 done, 1 could not (the screen says why), 2 bad command line.\n"
        "  --headless        run without a terminal, keys from a script\n"
        "  --keys FILE       the key script (tokens such as <Enter> <Left> <Esc> y 42)\n"
        "  --dump FILE       write the last screen as 25 lines of text and the cursor\n"
        "  --dump-raw FILE   write the last screen's 4000 bytes\n"
        "  --trace FILE      write one line per event (BELL, TONE, COPY, END)\n"
        "  --today DATE      fix today's date (MM-DD-YYYY)\n"
        "  --mono            run as on a monochrome display\n";
    return usage;
}

std::string NeedsTerminalWords(std::string_view keyword, std::string_view reason) {
    const std::string_view said = "needs a terminal: ";
    const std::size_t at = reason.find(said);
    // Whatever stands before the phrase goes with it, so another program's name in the reason is
    // replaced by the keyword. A reason without the phrase is kept whole.
    const std::string_view why = at == std::string_view::npos ? reason : reason.substr(at + said.size());
    return std::string(keyword) + " " + std::string(said) + std::string(why);
}

std::optional<SysArgument> SplitSysArgument(const std::string& argument) {
    const std::size_t bang = argument.find('!');
    // The last test catches a "!" at the very end, which would leave the second path empty. A
    // later "!" belongs to the second path, so only the first path cannot contain one.
    if (bang == std::string::npos || bang == 0 || bang + 1 == argument.size()) return std::nullopt;
    return SysArgument{argument.substr(0, bang), argument.substr(bang + 1)};
}

host::ParsedCommandLine<OrlikCommandLine> ParseOrlikCommandLine(const std::vector<std::string>& args) {
    OrlikCommandLine cl;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // The loop goes on after help or version, so a bad option further along is still an
            // error.
            cl.help = true;
            continue;
        }
        if (a == "--version") {
            cl.version = true;
            continue;
        }
        // The first word without a leading dash ends the options, and i stays on it for the
        // keyword stage. An empty word ends them too and then fails as an unknown keyword.
        if (a.rfind("-", 0) != 0) break;
        // Three outcomes: an error, true for a flag that was taken, false for one it does not
        // know. For a flag with a value, i is moved on inside, since the loop itself steps over
        // one word only.
        const auto taken = host::TakeHeadlessFlag(args, i, cl);
        if (const auto* bad = std::get_if<host::CommandLineError>(&taken)) return *bad;
        if (!std::get<bool>(taken)) return host::UnknownOption(a);
    }
    // Comes before the return for help, so --help with --keys but without --headless is refused.
    if (auto bad = host::HeadlessOnlyError(cl)) return *bad;
    // Returns before a keyword is asked for; anything after the options goes unread, so --help
    // PLAY still counts as help.
    if (cl.help || cl.version) return cl;
    if (i == args.size()) return host::CommandLineError{"a keyword is needed"};

    const auto keyword = KeywordNamed(args[i]);
    if (!keyword) return host::CommandLineError{"unknown keyword " + args[i]};
    cl.keyword = *keyword;
    const KeywordInfo& info = InfoOf(*keyword);
    // Words after the keyword: GAM a b gives 3 - 0 - 1 = 2. The check for a missing keyword above
    // keeps this from wrapping below zero.
    const std::size_t rest = args.size() - i - 1;
    if (info.argument.empty()) {
        if (rest > 0) return host::CommandLineError{std::string(info.name) + " takes no argument"};
        return cl;
    }
    // The count is tested first, so args[i + 1] is read only when it exists. An empty argument is
    // treated as a missing one.
    if (rest == 0 || args[i + 1].empty()) {
        return host::CommandLineError{std::string(info.name) + " needs its argument " + std::string(info.argument)};
    }
    if (rest > 1) return host::CommandLineError{std::string(info.name) + " takes one argument, not " + std::to_string(rest)};
    cl.argument = args[i + 1];
    // Checked here so that a malformed pair is reported as a bad command line before any file is
    // touched.
    if (cl.keyword == Keyword::SystemCalls && !SplitSysArgument(cl.argument)) {
        return host::WrongValue("SYS", "SYSINFO!USERS", cl.argument);
    }
    return cl;
}

}  // namespace kestrum::orlik
