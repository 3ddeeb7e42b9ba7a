/*
 * Runs one subcommand in a freshly built context and turns the ways it can break off into one
 * message and an exit status. RunInSession builds the Session and hands it to the command; a
 * CommandFailure brings its own words, while for a host::ProgramEnd EndingInWords makes them from
 * the reason and from what is left on the session's screen.
 */
#include "app/cli/session.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/startup.h"
#include "host/environment.h"
#include "host/program_end.h"
#include "host/screen_text.h"

namespace kestrum::app::cli {

namespace {

// A negative closingKeys counts as 0, since the cast would otherwise make it a huge count.
host::HeadlessOptions BackendOptions(const CommonOptions& options) {
    host::HeadlessOptions o;
    o.today = options.today;
    o.keys.assign(static_cast<std::size_t>(std::max(options.closingKeys, 0)), host::Key{27, false});
    return o;
}

// Blank rows are dropped but still counted, so `from` is a row of the screen, not of the result.
std::vector<std::string> ScreenLines(const std::uint8_t* screen, std::size_t from) {
    std::istringstream in(host::TrimmedScreenText(screen));
    std::vector<std::string> lines;
    std::size_t row = 0;
    for (std::string line; std::getline(in, line); ++row) {
        if (row >= from && line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "\n  ") + line;
    return out;
}

}  // namespace

Session::Session(const CommonOptions& options, std::string programDir)
    : options_(options), backend_(BackendOptions(options)), k_(backend_, host::ProcessEnvironmentList()) {
    k_.programDir = std::move(programDir);
}

// An empty raDirectory means no folder was given.
void Session::findInstallation() {
    FindInstallation(k_, options_.raDirectory.empty() ? std::nullopt : std::optional(options_.raDirectory));
}

std::string EndingInWords(const std::string& reason, const std::uint8_t* screen) {
    if (reason == "no-ra") {
        return "no RemoteAccess installation: set RA to its folder (RA=C:\\RA) or give --ra DIR";
    }
    if (reason == "signal") return "stopped by a signal between two records; KESTRUM.LOG tells what was written";
    // rfind at position 0 is a prefix test: "fatal 5" ends in "(DOS error 5)".
    if (reason.rfind("fatal ", 0) == 0) {
        // Below the three fixed lines and the number: what failed, and where.
        return Joined(ScreenLines(screen, 4)) + " (DOS error " + reason.substr(6) + ")";
    }
    if (reason == "keys-exhausted") {
        return "KESTRUM stopped where the full-screen program would wait for a key: " + Joined(ScreenLines(screen, 0));
    }
    return Joined(ScreenLines(screen, 0));
}

int RunInSession(const CommonOptions& options, const std::string& programDir, std::ostream& err,
                 const std::function<int(Session&)>& command) {
    // Built outside the try block, because the ProgramEnd handler still reads the session's
    // screen.
    Session session(options, programDir);
    try {
        return command(session);
    } catch (const CommandFailure& failure) {
        err << "kestrum: " << failure.message << "\n";
        return failure.status;
    } catch (const host::ProgramEnd& end) {
        err << "kestrum: " << EndingInWords(end.reason, session.k().con.screen()) << "\n";
        return kCannotUse;
    }
}

}  // namespace kestrum::app::cli
