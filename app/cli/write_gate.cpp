#include "app/cli/write_gate.h"

#include <unistd.h>

#include <cerrno>

#include <iostream>

#include "app/cli/exit_status.h"
#include "app/cli/user_fields.h"
#include "host/signals.h"
#include "lib/dated_backups.h"

namespace kestrum::app::cli {

namespace {

// One line from standard input, byte by byte so nothing past it is taken;
// nothing at its end, on an error or when a signal comes.
std::optional<std::string> AnswerLine() {
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(0, &c, 1);
        // Input that ends without a newline still counts if it holds something: "y" and then the
        // end gives "y". Input that ends at once gives nothing.
        if (n <= 0 || host::TerminationSignalled()) return n == 0 && !line.empty() ? std::optional(line) : std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

}  // namespace

namespace {

std::string OnLineTrouble(const userbase::CallersOnline& online) {
    if (!online.readable()) return online.problem + ", so KESTRUM cannot tell whether a caller is on line";
    std::string trouble = "callers are on line (";
    for (std::size_t i = 0; i < online.callers.size(); ++i) {
        trouble += (i ? ", line " : "line ") + std::to_string(online.callers[i].line) + ": " + Utf8(online.callers[i].name);
    }
    return trouble + "); RemoteAccess writes a caller's record back at log-off, which would undo the change for them";
}

}  // namespace

bool CommandLineGateFace::writeCallersToo(const userbase::CallersOnline& online) {
    if (!options_.forceOnline) return false;
    std::string who;
    for (std::size_t i = 0; i < online.callers.size(); ++i) {
        who += (i ? ", line " : "line ") + std::to_string(online.callers[i].line) + ": " + Utf8(online.callers[i].name);
    }
    std::cerr << "kestrum: callers are on line (" << who
              << "); their records are written too (--force-online), and the change is lost for each of them when "
                 "they log off: RemoteAccess writes a caller's record back then\n";
    return true;
}

bool CommandLineGateFace::writeWhileOnLine(const userbase::CallersOnline& online) {
    if (!options_.forceOnline) return false;
    std::cerr << "kestrum: " << OnLineTrouble(online) << "; writing anyway (--force-online)\n";
    return true;
}

void CommandLineGateFace::refused(const massedit::GateRefusal& refusal) {
    using Reason = massedit::GateRefusal::Reason;
    Kestrum& k = s_.k();
    const std::string untouched = k.ra.usersBbs() + " has not been touched";
    switch (refusal.reason) {
        case Reason::WriterBusy: throw CommandFailure{kCannotUse, refusal.problem + "; " + untouched};
        case Reason::OnLineUnknown:
        case Reason::CallersOnLine:
            throw CommandFailure{kCannotUse, OnLineTrouble(refusal.online) + ". " + untouched +
                                                 " (--force-online writes anyway)"};
        case Reason::Declined:
            if (!s_.options().quiet) std::cerr << "Nothing written.\n";
            return;
        case Reason::KeepSettingBad:
            throw CommandFailure{kBadCommandLine,
                                 refusal.problem + "; no backup was made or removed, and " + untouched};
        case Reason::BackupFailed:
            throw CommandFailure{kCannotUse, "the backup of the user file failed (" + refusal.backup.copy.inWords() +
                                                 "); " + untouched};
        case Reason::DatedCopyFailed:
            throw CommandFailure{kCannotUse, "the dated copy in " + std::string(lib::kBackupFolder) +
                                                 " could not be kept: " + refusal.backup.dated.problem + "; " +
                                                 k.ra.usersVek() + " was made, and " + untouched};
        case Reason::FileLocked: throw CommandFailure{kCannotUse, refusal.problem + "; " + untouched};
        case Reason::JournalUnwritable:
            throw CommandFailure{kCannotUse, massedit::JournalNotWritable(k, refusal.systemError) +
                                                 "; every change is kept there, so " + untouched};
    }
}

// With --yes standard input is not touched at all. The terminal is tested before the question is
// printed, so piped input is never taken for an answer.
bool ConfirmWrite(const WriteOptions& options, const std::string& question) {
    if (options.yes) return true;
    if (::isatty(0) != 1) {
        throw CommandFailure{kBadCommandLine, "standard input is not a terminal to ask on: give --yes to write without "
                                              "asking, or --dry-run to see who would change"};
    }
    std::cerr << question << " (y/N)? " << std::flush;
    const auto answer = AnswerLine();
    // Tested before the answer, because a signal also leaves it empty; it would otherwise pass for
    // a "no" and the command would end as done.
    if (host::TerminationSignalled()) throw CommandFailure{kCannotUse, "stopped by a signal; nothing written"};
    // Only these four spellings agree; an empty line or "Yes" means no.
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes" || *answer == "YES");
}

lib::StartupBackupOutcome TakeStartupBackup(Session& s) {
    CommandLineGateFace face(s, WriteOptions{}, "");
    lib::StartupBackupOutcome taken;
    if (auto refused = massedit::TakeBackupAtGate(s.k(), {}, taken)) face.refused(*refused);
    return taken;
}

std::optional<massedit::UserFileChange> OpenWrite(Session& s, const WriteOptions& options, const std::string& question,
                                                  const std::string& description, massedit::StartupBackup backup) {
    CommandLineGateFace face(s, options, question);
    return massedit::OpenWrite(s.k(), description, face, backup);
}

namespace {

void SaySkipped(const massedit::UserFileChange& change) {
    if (change.skippedCount() == 0) return;
    const long n = change.skippedCount();
    std::cout << "Left alone " << n << (n == 1 ? " record" : " records") << ":";
    const auto& kept = change.skipped();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& r = kept[i];
        std::cout << (i ? "; " : " ") << "record " << r.record << " " << Utf8(r.name) << " ("
                  << (r.why == massedit::SkippedRecord::Why::OnLine ? "on line " + std::to_string(r.line)
                                                                     : std::string("locked by a node"))
                  << ")";
    }
    if (n > static_cast<long>(kept.size())) std::cout << "; and " << n - static_cast<long>(kept.size()) << " more";
    std::cout << "\n";
}

}  // namespace

void EndChange(massedit::UserFileChange& change, long count) {
    const bool whole = change.end(count);
    SaySkipped(change);
    if (whole) return;
    throw CommandFailure{kCannotUse, std::string(massedit::kJournalFile) +
                                         " could not be written to its end: the change was made, but it cannot be "
                                         "undone from the journal"};
}

}  // namespace kestrum::app::cli
