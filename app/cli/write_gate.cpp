#include "app/cli/write_gate.h"

#include <unistd.h>

#include <cerrno>

#include <iostream>

#include "app/cli/exit_status.h"
#include "app/cli/user_fields.h"
#include "host/signals.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "userbase/callers_online.h"

namespace kestrum::app::cli {

namespace {

// One line from standard input, byte by byte so nothing past it is taken;
// nothing at its end, on an error or when a signal comes.
std::optional<std::string> AnswerLine() {
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(0, &c, 1);
        if (n <= 0 || host::TerminationSignalled()) return n == 0 && !line.empty() ? std::optional(line) : std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

void RequireNobodyOnLine(Session& s, bool force) {
    Kestrum& k = s.k();
    const userbase::CallersOnline online = userbase::ReadCallersOnline(k);
    std::string trouble;
    if (!online.readable()) {
        trouble = online.problem + ", so KESTRUM cannot tell whether a caller is on line";
    } else if (!online.callers.empty()) {
        trouble = "callers are on line (";
        for (std::size_t i = 0; i < online.callers.size(); ++i) {
            trouble += (i ? ", line " : "line ") + std::to_string(online.callers[i].line) + ": " +
                       Utf8(online.callers[i].name);
        }
        trouble += "); RemoteAccess writes a caller's record back at log-off, which would undo the change for them";
    }
    if (trouble.empty()) return;
    if (force) {
        std::cerr << "kestrum: " << trouble << "; writing anyway (--force-online)\n";
        return;
    }
    throw CommandFailure{kCannotUse, trouble + ". " + k.ra.usersBbs() +
                                         " has not been touched (--force-online writes anyway)"};
}

bool ConfirmWrite(const WriteOptions& options, const std::string& question) {
    if (options.yes) return true;
    if (::isatty(0) != 1) {
        throw CommandFailure{kBadCommandLine, "standard input is not a terminal to ask on: give --yes to write without "
                                              "asking, or --dry-run to see who would change"};
    }
    std::cerr << question << " (y/N)? " << std::flush;
    const auto answer = AnswerLine();
    if (host::TerminationSignalled()) throw CommandFailure{kCannotUse, "stopped by a signal; nothing written"};
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "YES");
}

void TakeStartupBackup(Session& s) {
    Kestrum& k = s.k();
    // A setting that cannot be taken would let dated copies go: refused
    // before anything is written.
    const lib::KeptBackups keep = lib::KeptBackupCount(k);
    if (!keep.problem.empty()) {
        throw CommandFailure{kBadCommandLine, keep.problem + "; no backup was made or removed, and " +
                                                  k.ra.usersBbs() + " has not been touched"};
    }
    const auto backup = lib::CopyToNewFile(k, k.ra.usersBbs(), k.ra.usersVek());
    if (!backup.ok) {
        throw CommandFailure{kCannotUse, "the backup of the user file failed (" + backup.inWords() + "); " +
                                             k.ra.usersBbs() + " has not been touched"};
    }
    const lib::DatedCopyOutcome dated = lib::KeepDatedBackup(k, k.ra.usersVek());
    if (dated.failed()) {
        throw CommandFailure{kCannotUse, "the dated copy in " + std::string(lib::kBackupFolder) +
                                             " could not be kept: " + dated.problem + "; " + k.ra.usersVek() +
                                             " was made, and " + k.ra.usersBbs() + " has not been touched"};
    }
}

userbase::WriterLock TakeWriterLock(Session& s) {
    std::string problem;
    auto lock = userbase::WriterLock::Take(s.k(), problem);
    if (!lock) throw CommandFailure{kCannotUse, problem + "; " + s.k().ra.usersBbs() + " has not been touched"};
    return std::move(*lock);
}

massedit::UserFileChange BeginChange(Session& s, const std::string& description, userbase::WriterLock lock) {
    auto change = massedit::UserFileChange::BeginCleared(s.k(), description, std::move(lock));
    if (!change) {
        const int err = errno;
        throw CommandFailure{kCannotUse, massedit::JournalNotWritable(s.k(), err) +
                                             "; every change is kept there, so " + s.k().ra.usersBbs() +
                                             " has not been touched"};
    }
    return std::move(*change);
}

void EndChange(massedit::UserFileChange& change, long count) {
    if (change.end(count)) return;
    throw CommandFailure{kCannotUse, std::string(massedit::kJournalFile) +
                                         " could not be written to its end: the change was made, but it cannot be "
                                         "undone from the journal"};
}

std::optional<massedit::UserFileChange> OpenWrite(Session& s, const WriteOptions& options, const std::string& question,
                                                  const std::string& description, bool backUp) {
    userbase::WriterLock lock = TakeWriterLock(s);
    RequireNobodyOnLine(s, options.forceOnline);
    if (!ConfirmWrite(options, question)) {
        if (!s.options().quiet) std::cerr << "Nothing written.\n";
        return std::nullopt;
    }
    if (backUp) TakeStartupBackup(s);
    return BeginChange(s, description, std::move(lock));
}

}  // namespace kestrum::app::cli
