/*
 * Prints the state of the user base to std::cout as a run of short reports: callers, locks, the
 * journal's last change, the newest backup and pack set. Status finds the installation first,
 * since the reports reach the files through the context. A caller list or journal that cannot be
 * read is told in its own report, and the later ones still follow.
 */
#include "app/cli/status_command.h"

#include <iostream>
#include <optional>

#include "app/cli/exit_status.h"
#include "app/cli/user_fields.h"
#include "lib/dated_backups.h"
#include "massedit/change_journal.h"
#include "massedit/file_set.h"
#include "massedit/journal_reader.h"
#include "massedit/live_protection.h"
#include "userbase/callers_online.h"

namespace kestrum::app::cli {

namespace {

void SayCallers(Kestrum& k) {
    const userbase::CallersOnline online = userbase::ReadCallersOnline(k);
    if (!online.readable()) {
        std::cout << "Callers on line: not known (" << online.problem
                  << "); every write is refused until it can be read\n";
        return;
    }
    if (online.callers.empty()) {
        std::cout << "Callers on line: none\n";
        return;
    }
    std::cout << "Callers on line: " << online.callers.size();
    for (std::size_t i = 0; i < online.callers.size(); ++i) {
        std::cout << (i ? ", line " : " (line ") << online.callers[i].line << ": " << Utf8(online.callers[i].name);
    }
    std::cout << "); a change leaves their records alone\n";
}

void SayLocks(Kestrum& k) {
    const massedit::LiveProtection protection = massedit::LookAtLocks(k);
    std::cout << "Locks held on the user base:\n";
    for (const massedit::FileLocks& file : protection.files) {
        std::cout << "  " << file.name << ": " << massedit::LocksInWords(file) << "\n";
    }
    std::cout << "Protection: " << massedit::ProtectionInWords(protection) << "\n";
}

void SayLastChange(Kestrum& k) {
    // Asked before the walk, so that an unreadable journal is not told as one without changes.
    if (auto problem = massedit::JournalProblem(k)) {
        std::cout << "Last change: the journal cannot be read (" << *problem << ")\n";
        return;
    }
    std::optional<massedit::JournalledChange> last;
    // Each visit overwrites `last`, so the change visited last remains; this counts on the journal
    // being walked from oldest to newest. The copy outlives the reference handed to the callback.
    massedit::ForEachJournalled(k, [&](const massedit::JournalledChange& c) { last = c; });
    if (!last) {
        std::cout << "Last change: none in " << massedit::kJournalFile << "\n";
        return;
    }
    std::cout << "Last change: #" << last->id << " " << last->begun << " " << last->description << " ("
              << massedit::ChangeSize(*last) << ")\n";
}

void SayNewestBackup(Kestrum& k) {
    const auto backups = lib::ListDatedBackups(k);
    if (backups.empty()) {
        std::cout << "Newest backup: none in " << lib::kBackupFolder << "\n";
    } else {
        // front() is the newest only as long as the list comes newest first; the pack sets below
        // depend on the same order.
        std::cout << "Newest backup: " << backups.front().shownAs << " (" << backups.front().hostPath << ")\n";
    }
    // A pack's set holds every file it moved: a backup of another kind.
    const auto sets = massedit::ListKeptSets(k);
    // Unlike a missing backup, a missing pack set prints nothing.
    if (!sets.empty()) {
        std::cout << "Newest pack set: " << sets.front().shownAs << ", " << sets.front().files.size() << " files ("
                  << sets.front().hostPath << ")\n";
    }
}

int Status(Session& s) {
    s.findInstallation();
    Kestrum& k = s.k();
    SayCallers(k);
    SayLocks(k);
    SayLastChange(k);
    SayNewestBackup(k);
    return kDone;
}

}  // namespace

void AddStatusCommand(CLI::App& app, Command& chosen) {
    CLI::App* status = app.add_subcommand(
        "status", "who is on line, the locks on the user base and what protects it, the last change and backup");
    // Parsing only stores the work in `chosen`; it runs later, on a session that does not exist
    // yet. `chosen` is held by reference and must outlive the parse.
    status->callback([&chosen] { chosen = [](Session& s) { return Status(s); }; });
}

}  // namespace kestrum::app::cli
