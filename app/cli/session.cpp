/*
 * Runs one subcommand on a context of its own and turns its ending into an exit status and, for a
 * failure, a message on `err`. RunInSession builds the Session, puts StandardOutput in std::cout's
 * place and calls the command, which itself calls findInstallation when it needs the user base. A
 * CommandFailure brings its own words and status, while FatalInWords and EndingInWords work theirs
 * out from what the context still holds: its path mapping, its last file failure and its screen.
 * The context must therefore outlive the unwinding.
 */
#include "app/cli/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/standard_output.h"
#include "app/startup.h"
#include "host/environment.h"
#include "host/error_words.h"
#include "host/program_end.h"
#include "host/screen_text.h"
#include "lib/fatal.h"

namespace kestrum::app::cli {

namespace {

namespace fs = std::filesystem;

// Only the fixed date is carried over; the other headless options keep their defaults.
host::HeadlessOptions BackendOptions(const CommonOptions& options) {
    host::HeadlessOptions o;
    o.today = options.today;
    return o;
}

// `from` counts screen rows, blank ones included, although blank rows are left out of the result:
// with `from` 2, rows 0 and 1 are skipped even if both are empty.
std::vector<std::string> ScreenLines(const std::uint8_t* screen, std::size_t from) {
    std::istringstream in(host::TrimmedScreenText(screen));
    std::vector<std::string> lines;
    std::size_t row = 0;
    for (std::string line; std::getline(in, line); ++row) {
        if (row >= from && line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// Lines after the first are indented by two spaces under the message they continue; no lines give
// an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "\n  ") + line;
    return out;
}

// Why a file operation failed. A name that leads nowhere is told apart
// from a folder missing on its way there.
std::string ReasonOf(Kestrum& k, const lib::FileFailure& failure, lib::FileError error) {
    if (failure.systemError == ENOENT) {
        const fs::path host = k.paths.map(failure.name).hostPath;
        std::error_code ec;
        // A bare file name has an empty parent path, which is_directory would deny, so it is let
        // through to the ordinary wording. The error_code overload keeps a failing look at the
        // folder from throwing while a message is being built.
        if (host.has_parent_path() && !fs::is_directory(host.parent_path(), ec)) return host::ErrnoInWords(ENOTDIR);
    }
    return host::DosFailureInWords(error, failure.systemError);
}

// What stands at a name that start-up would not take for the user file.
std::string NotAFile(Kestrum& k, const std::string& name) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder is told as a folder. When stat itself
    // fails, the general wording is used.
    if (::stat(k.paths.map(name).hostPath.c_str(), &st) != 0) return "it is not a regular file";
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe, not a file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a file";
    return "it is not a regular file";
}

}  // namespace

// k_ is built on backend_, so backend_ must stay declared before k_ in the class: members are
// built in that order, whatever the order written here.
Session::Session(const CommonOptions& options, std::string programDir)
    : options_(options), backend_(BackendOptions(options)), k_(backend_, host::ProcessEnvironmentList()) {
    k_.programDir = std::move(programDir);
}

void Session::findInstallation() {
    // A command writes nothing it was not asked to: no environment listing
    // in the working folder.
    FindInstallation(k_, options_.raDirectory.empty() ? std::nullopt : std::optional(options_.raDirectory),
                     RaLookup::InPlace);
}

std::string FileFailureInWords(Kestrum& k, const std::string& operation, const std::string& name,
                               const std::string& why) {
    // A name on a drive without a folder leads nowhere on the host, so `why` is dropped there and
    // the message names the variable to set instead.
    const host::MappedPath mapped = k.paths.map(name);
    if (!mapped.ok()) {
        const std::string drive = std::string(1, mapped.unmappedDrive) + ":";
        return operation + " " + name + ": drive " + drive + " has no folder on this host (set " +
               host::DosPaths::driveVariable(mapped.unmappedDrive) + " to the folder that holds drive " + drive + ")";
    }
    // With an error_code, fs::absolute gives an empty path on failure instead of throwing out of a
    // message.
    std::error_code ignored;
    return operation + " " + name + ": " + why + " (= " + fs::absolute(mapped.hostPath, ignored).string() + ")";
}

std::string FatalInWords(Kestrum& k, const lib::FatalEnd& fatal) {
    // Without a recorded failure only the DOS error number is known, so 0 is passed as the system
    // error and no file is named.
    if (!fatal.failure) {
        return "a file could not be used: " + host::DosFailureInWords(fatal.error, 0) + " (DOS error " +
               std::to_string(fatal.error) + ")";
    }
    const lib::FileFailure& f = *fatal.failure;
    if (f.name.empty()) {
        // A handle that names no file the program opened.
        return f.operation + " a file: " + host::DosFailureInWords(fatal.error, f.systemError) + " (DOS error " +
               std::to_string(fatal.error) + ")";
    }
    return FileFailureInWords(k, f.operation, f.name, ReasonOf(k, f, fatal.error));
}

std::string EndingInWords(Kestrum& k, const host::ProgramEnd& end) {
    const std::string& reason = end.reason;
    if (reason == "no-ra") {
        return "no RemoteAccess installation: set RA to its folder (RA=C:\\RA) or give --ra DIR";
    }
    if (reason == "no-config") {
        // The open that found nothing is still the file services' last failure.
        const auto& failure = k.files.lastFailure();
        // The last failure may belong to another file. Its reason is used only if it names
        // CONFIG.RA's path; otherwise the message falls back to the words for ENOENT.
        const bool named = failure && failure->name == k.ra.configPath;
        return FileFailureInWords(k, "Opening", k.ra.configPath,
                                  named ? ReasonOf(k, *failure, 2) : host::ErrnoInWords(ENOENT));
    }
    if (reason == "no-drive") {
        // Start-up maps CONFIG.RA's drive first, then the user base's.
        const bool config = !k.paths.map(k.ra.configPath).ok();
        // The reason can stay empty because FileFailureInWords ignores it for an unmapped drive.
        // If CONFIG.RA's own path maps, the user base's drive is the one reported.
        return FileFailureInWords(k, "Opening", config ? k.ra.configPath : k.ra.usersBbs(), "");
    }
    if (reason == "bad-user-file") {
        return FileFailureInWords(k, "Opening", k.ra.usersBbs(), NotAFile(k, k.ra.usersBbs()));
    }
    if (reason == "signal") return "stopped by a signal between two records; KESTRUM.LOG tells what was written";
    if (reason == "keys-exhausted") {
        return "KESTRUM stopped where the full-screen program would wait for a key: " +
               Joined(ScreenLines(k.con.screen(), 0));
    }
    // An ending with no case of its own is told by the text it left on the screen, from row 0 on.
    return Joined(ScreenLines(k.con.screen(), 0));
}

int RunInSession(const CommonOptions& options, const std::string& programDir, std::ostream& err,
                 const std::function<int(Session&)>& command) {
    // Both objects stand outside the try block: the handlers still read the session's context, and
    // `out` is destroyed only on return, so output it still holds is written after the message on
    // `err`.
    Session session(options, programDir);
    StandardOutput out;
    try {
        const int status = command(session);
        // What went to standard output must have arrived: a full disk or a
        // closed descriptor behind it is a failure, not a listing.
        if (const int lost = out.finish(); lost != 0) {
            // Lost output outranks the command's own status, so a command that returned success
            // still ends with kCannotUse.
            err << "kestrum: Writing standard output: " << host::ErrnoInWords(lost) << "\n";
            return kCannotUse;
        }
        return status;
    } catch (const CommandFailure& failure) {
        err << "kestrum: " << failure.message << "\n";
        return failure.status;
    } catch (const lib::FatalEnd& end) {
        err << "kestrum: " << FatalInWords(session.k(), end) << "\n";
        return kCannotUse;
    } catch (const host::ProgramEnd& end) {
        err << "kestrum: " << EndingInWords(session.k(), end) << "\n";
        return kCannotUse;
    }
}

}  // namespace kestrum::app::cli
