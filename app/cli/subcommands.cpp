/*
 * Parses a subcommand's command line with CLI11 and runs the command it picks, and also builds the
 * subcommands' part of the usage text. CommandWord finds the command's name ahead of the real
 * parse, both to tell whether there is one and to name it in error messages. RunSubcommand then
 * builds a CommandTable, whose parse fills the common options and leaves the picked command in
 * `chosen`. Only after a parse without errors are both handed to RunInSession, so help, version
 * and bad command lines never open a session.
 */
#include "app/cli/subcommands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>

#include "app/cli/check_command.h"
#include "app/cli/command_options.h"
#include "app/cli/exit_status.h"
#include "app/cli/index_command.h"
#include "app/cli/log_command.h"
#include "app/cli/pack_command.h"
#include "app/cli/purge_command.h"
#include "app/cli/safety_commands.h"
#include "app/cli/status_command.h"
#include "app/cli/user_actions_command.h"
#include "app/cli/user_command.h"
#include "app/cli/user_fields.h"
#include "app/cli/users_command.h"
#include "app/cli/write_commands.h"
#include "checks/check_table.h"
#include "host/headless_flags.h"

namespace kestrum::app::cli {

namespace {

// --today as the headless runs take it.
std::string ParseToday(const std::string& text, CommonOptions& options) {
    // The text is passed as a two-word command line with the index at the flag, so the date obeys
    // the same rules as in headless runs. Gives the words of the error, or an empty string once
    // options.today is set.
    host::HeadlessFlags flags;
    std::size_t i = 0;
    const auto taken = host::TakeHeadlessFlag({"--today", text}, i, flags);
    if (const auto* bad = std::get_if<host::CommandLineError>(&taken)) return bad->what;
    options.today = flags.today;
    return "";
}

// Called for the program and again for each subcommand with the same `options`, so a value ends up
// in one place wherever it was given. The options are bound by reference and must outlive the
// parse.
void AddCommonOptions(CLI::App& app, CommonOptions& options) {
    app.add_option("--ra", options.raDirectory, "RemoteAccess's folder, in place of the RA variable")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--today", [&options](const std::string& text) {
               const std::string bad = ParseToday(text, options);
               // A ValidationError is a ParseError to CLI11, so a bad date ends in RunSubcommand's
               // handler as a bad command line.
               if (!bad.empty()) throw CLI::ValidationError(bad);
           },
           "fix today's date (MM-DD-YYYY), for ages and the journal")
        ->type_name("DATE");
    app.add_flag("--quiet,-q", options.quiet, "only errors on standard error: no progress bar, no summary");
}

// The parser with the variables it writes to. Options and callbacks keep references to `common`
// and `chosen`, so a table must stay where it was built until the parse is over and must not be
// copied.
struct CommandTable {
    CLI::App app{"KESTRUM v1.02: the RemoteAccess user base from the command line", "kestrum"};
    CommonOptions common;
    Command chosen;

    CommandTable() {
        // Set before the subcommands are added because CLI11 hands this setting down when a
        // subcommand is created. It lets an option the subcommand does not know be tried on the
        // program itself.
        app.fallthrough();
        app.require_subcommand(1, 1);
        app.set_version_flag("--version", "KESTRUM v1.02");
        AddCommonOptions(app, common);
        AddCheckCommand(app, chosen, common);
        AddUsersCommand(app, chosen);
        AddWriteCommands(app, chosen);
        AddSafetyCommands(app, chosen);
        AddLogCommand(app, chosen);
        AddUserActionCommands(app, chosen);
        AddPurgeCommand(app, chosen);
        AddIndexCommand(app, chosen);
        AddPackCommand(app, chosen);
        AddStatusCommand(app, chosen);
        AddUserCommand(app, chosen);
        // Taken before the subcommand or after it, and listed in its help.
        for (CLI::App* command : app.get_subcommands({})) AddCommonOptions(*command, common);
    }

    // Whether a subcommand goes by `word`.
    bool names(const std::string& word) {
        // With an empty filter CLI11 gives the subcommands that were added; with no argument it
        // would give those already parsed, which are none at this point.
        const auto commands = app.get_subcommands({});
        return std::any_of(commands.begin(), commands.end(), [&](const CLI::App* c) { return c->get_name() == word; });
    }
};

// The first word after the options every subcommand takes; nothing when
// there is none or an option of another kind comes first.
std::optional<std::string> CommandWord(const std::vector<std::string>& args) {
    // For example, "--ra /ra -q status" gives "status", and "--quiet stauts" gives "stauts", since
    // the word is not checked against the table here. A command line beginning with "--yes" gives
    // nothing.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--ra" || a == "--today") {
            // Steps over the option's value, which would otherwise be taken for the command. The
            // forms with "=" carry theirs in the same argument and need no step.
            ++i;
        } else if (a.rfind("--ra=", 0) == 0 || a.rfind("--today=", 0) == 0 || a == "--quiet" || a == "-q") {
        } else if (a.rfind("-", 0) == 0) {
            return std::nullopt;
        } else {
            return a;
        }
    }
    return std::nullopt;
}

}  // namespace

bool NamesASubcommand(const std::vector<std::string>& args) { return CommandWord(args).has_value(); }

int RunSubcommand(const std::vector<std::string>& args, const std::string& programDir) {
    CommandTable table;
    // The full-screen program takes no word: one that is no subcommand's
    // name is a command mistyped, not an option.
    const std::string word = CommandWord(args).value_or("");
    if (!table.names(word)) {
        std::cerr << "kestrum: unknown command '" << word << "'\n(kestrum --help lists the commands)\n";
        return kBadCommandLine;
    }
    try {
        // CLI11's parse of a vector takes the arguments from the back, so they are handed over
        // last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        table.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The requests for help and version are ParseErrors too, so they must be caught ahead of
        // the general handler, or asking for help would end with kBadCommandLine.
        std::cout << table.app.help();
        return kDone;
    } catch (const CLI::CallForVersion&) {
        std::cout << "KESTRUM v1.02\n";
        return kDone;
    } catch (const CLI::ParseError& e) {
        std::cerr << "kestrum: " << e.what() << "\n(kestrum " << word << " --help lists its options)\n";
        return kBadCommandLine;
    }
    return RunInSession(table.common, programDir, std::cerr, table.chosen);
}

namespace {

// Words filled into lines of a help text: each line starts at the
// description column and ends before the 80th.
std::string Wrapped(const std::string& words, std::size_t firstRoom) {
    // The description column starts after 22 characters, which leaves 79 - 22 = 57 for text.
    // Callers pass 57 as `firstRoom` because their own line already fills the first 22.
    constexpr std::size_t kIndent = 22;
    constexpr std::size_t kWidth = 79;
    std::string out;
    std::size_t room = firstRoom;
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        // The 1 is the space before the word: with 50 used and 57 of room, a word of 6 still fits
        // (57) and one of 7 starts a new line. A word longer than the room is not split but stands
        // on a line by itself.
        if (used != 0 && used + 1 + word.size() > room) {
            out += "\n" + std::string(kIndent, ' ');
            room = kWidth - kIndent;
            used = 0;
        }
        if (used != 0) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        at = end + 1;
    }
    return out + "\n";
}

// Read from the check table, so a check added there appears in the usage text without a change
// here.
std::string CheckNames() {
    std::string names;
    for (const checks::CheckDefinition& c : checks::kChecks) names += (names.empty() ? "" : " ") + std::string(c.name);
    return names;
}

}  // namespace

std::string SubcommandUsage() {
    // Wrapped ends its text with a line break, so the piece that follows it starts a new line
    // without one of its own. A label put before Wrapped must be exactly 22 characters long to
    // line up with the wrapped lines.
    return "\n"
           "Subcommands, for scripts and cron (kestrum SUBCOMMAND --help lists each one's options):\n"
           "  kestrum [--ra DIR] [--today MM-DD-YYYY] [--quiet] SUBCOMMAND ...\n"
           "  check NAME...|all   " +
           Wrapped("the checks " + CheckNames() + ": the *.DUP reports and the findings as text, CSV or JSON", 57) +
           "  users               list users: --where EXPR, --fields LIST, --csv, --json\n"
           "  set FIELD=VALUE...  " +
           Wrapped(NamesText(userbase::EditKind::Number) + " of the users --where EXPR selects", 57) +
           "  switch NAME on|off|toggle   one of the sixteen switches, --where EXPR\n"
           "  flag A1..D8|A..D on|off     one flag or a row of eight, --where EXPR\n"
           "  flags on|off        every flag A-D of every user\n"
           "  delete RECORD...    mark users deleted; merge KEEP DROP: DROP's counts to KEEP\n"
           "  purge --inactive DAYS   mark deleted the users who have not called for DAYS\n"
           "  index rebuild       a new USERSIDX.BBS from USERS.BBS, the old one kept\n"
           "  pack [--areas DIR...]   remove the deleted users, every file moved in step\n"
           "  backup              USERS.BBS to USERS.VEK, a dated copy to BACKUPS beside it\n"
           "  restore             USERS.VEK, or --from a dated copy or file, back into USERS.BBS\n"
           "  undo                put back the journal's last change\n"
           "  log                 list the changes in KESTRUM.LOG\n"
           "  status              callers on line, locks on the user base, last change and backup\n"
           "A write asks first (--yes does not), lists and writes nothing with --dry-run, and\n"
           "leaves the records of callers on line alone (--force-online writes them too; a\n"
           "restore or pack is refused while anyone is on line). Exit status: 0 done, 1\n"
           "findings with --fail-on-findings, 2 a bad command line, 3 a file that cannot be used.\n";
}

}  // namespace kestrum::app::cli
