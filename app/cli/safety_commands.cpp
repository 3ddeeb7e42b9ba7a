#include "app/cli/safety_commands.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/write_gate.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "massedit/change_journal.h"
#include "massedit/restore.h"
#include "massedit/undo_change.h"
#include "userbase/user_record.h"

namespace kestrum::app::cli {

namespace {

namespace fs = std::filesystem;

std::string Records(long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

// ---- backup ----------------------------------------------------------------------

int BackUp(Session& s) {
    s.findInstallation();
    const std::size_t traced = s.backend().traceLines().size();
    TakeStartupBackup(s);
    std::cout << s.k().ra.usersBbs() << " copied to " << s.k().ra.usersVek() << "\n";
    const auto& lines = s.backend().traceLines();
    for (std::size_t i = traced; i < lines.size(); ++i) {
        if (lines[i].rfind("BACKUP ", 0) != 0) continue;
        const std::string what = lines[i].substr(7);
        if (what.size() > 3 && what.compare(what.size() - 3, 3, " ok") == 0) {
            std::cout << "Dated copy " << lib::kBackupFolder << "/" << what.substr(0, what.size() - 3) << "\n";
        } else if (what.size() > 5 && what.compare(what.size() - 5, 5, " same") == 0) {
            std::cout << "The newest dated copy, " << what.substr(0, what.size() - 5)
                      << ", holds the same bytes: none added\n";
        }
    }
    return kDone;
}

// ---- restore ---------------------------------------------------------------------

struct RestoreOptions {
    std::string from;
    bool list = false;
    WriteOptions write;
    OutputOptions output;
};

struct RestoreSource {
    std::string name;  // for CopyIntoFile: a DOS name or a host path
    std::string description;
    bool isStartCopy = false;
};

RestoreSource SourceOf(Session& s, const std::string& from) {
    Kestrum& k = s.k();
    if (from.empty()) return {k.ra.usersVek(), "USERS.VEK", true};
    for (const lib::DatedBackup& backup : lib::ListDatedBackups(k)) {
        const std::string file = fs::path(backup.hostPath).filename().string();
        if (from == file || from == backup.shownAs) {
            return {backup.hostPath, std::string(lib::kBackupFolder) + "/" + file, false};
        }
    }
    const std::string host = k.con.hostPath(from);
    std::error_code ec;
    if (!fs::is_regular_file(host, ec)) {
        throw CommandFailure{kCannotUse, "--from: " + from + " is neither a dated copy in " + lib::kBackupFolder +
                                             " nor a file (" + host + ")"};
    }
    return {from, from, host == k.con.hostPath(k.ra.usersVek())};
}

int ListRestorePoints(Session& s, const RestoreOptions& options) {
    Kestrum& k = s.k();
    Table table;
    table.columns = {"from", "made", "path"};
    std::error_code ec;
    const std::string vek = k.con.hostPath(k.ra.usersVek());
    if (fs::exists(vek, ec)) table.rows.push_back({Cell(std::string("USERS.VEK")), Cell(), Cell(vek)});
    for (const lib::DatedBackup& b : lib::ListDatedBackups(k)) {
        table.rows.push_back({Cell(fs::path(b.hostPath).filename().string()), Cell(b.shownAs), Cell(b.hostPath)});
    }
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return kDone;
}

int Restore(Session& s, const RestoreOptions& options) {
    s.findInstallation();
    if (options.list) return ListRestorePoints(s, options);
    Kestrum& k = s.k();
    const RestoreSource source = SourceOf(s, options.from);
    const std::string userFile = k.ra.usersBbs();
    if (options.write.dryRun) {
        std::cout << userFile << " would be replaced by " << source.description << "; nothing written.\n";
        return kDone;
    }
    // The user file as it stands is kept first, unless the start copy
    // itself is what comes back (a backup would overwrite it).
    auto change = OpenWrite(s, options.write, "Replace " + userFile + " by " + source.description,
                            massedit::kRestoreDescription + source.description, !source.isStartCopy);
    if (!change) return kDone;
    const auto outcome = lib::CopyIntoFile(k, source.name, userFile);
    if (!outcome.ok) {
        EndChange(*change, 0);
        if (outcome.targetTouched) {
            throw CommandFailure{kCannotUse, outcome.inWords() + "; " + userFile + " is part old, part new: restore it again"};
        }
        // The words of the screen's box, on one line.
        std::string words;
        for (const std::string& paragraph : massedit::NotRestoredWords(k, outcome, source.description)) {
            if (!paragraph.empty()) words += (words.empty() ? "" : " ") + paragraph;
        }
        throw CommandFailure{kCannotUse, words};
    }
    std::error_code ec;
    const auto size = fs::file_size(k.con.hostPath(userFile), ec);
    const long records = ec ? 0 : static_cast<long>(size / userbase::kRecordSize);
    EndChange(*change, records);
    std::cout << userFile << " restored from " << source.description << " (" << Records(records) << ")\n";
    return kDone;
}

// ---- undo ------------------------------------------------------------------------

int Undo(Session& s, const WriteOptions& options) {
    s.findInstallation();
    Kestrum& k = s.k();
    const auto last = massedit::LastUndoableChange(k);
    if (!last) {
        std::cout << massedit::kJournalFile << " holds no change to undo.\n";
        return kDone;
    }
    const std::string what = "#" + std::to_string(last->id) + " \"" + last->description + "\" (" +
                             Records(last->count) + ", " + last->begun + ")";
    if (options.dryRun) {
        std::cout << "The last change, " << what << ", would be undone; nothing written.\n";
        return kDone;
    }
    auto change = OpenWrite(s, options, "Undo the last change, " + what, massedit::UndoDescription(*last), true);
    if (!change) return kDone;
    const massedit::UndoOutcome outcome = massedit::PutBackChange(k, *last, *change);
    EndChange(*change, outcome.putBack);
    std::cout << "Undid " << what << ": " << outcome.putBack << " writes put back; " << outcome.leftAlone
              << " left alone, changed since.\n";
    return kDone;
}

// ---- log -------------------------------------------------------------------------

struct LogOptions {
    bool records = false;
    OutputOptions output;
};

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

int Log(Session& s, const LogOptions& options) {
    Kestrum& k = s.k();
    const std::vector<massedit::JournalledChange> changes = massedit::ReadJournal(k);
    std::map<int, int> undoneBy;
    for (const auto& c : changes) {
        if (c.undoes && c.closed) undoneBy[*c.undoes] = c.id;
    }
    Table table;
    if (options.records) {
        table.columns = {"change", "record", "offset", "old", "new"};
        for (const auto& c : changes) {
            for (const auto& r : c.records) {
                table.rows.push_back({Cell(static_cast<long>(c.id)), Cell(r.record), Cell(r.offset), Cell(Hex(r.oldBytes)),
                                      Cell(Hex(r.newBytes))});
            }
        }
    } else {
        table.columns = {"change", "begun", "records", "ended", "undone-by", "description"};
        for (const auto& c : changes) {
            const auto undone = undoneBy.find(c.id);
            table.rows.push_back({Cell(static_cast<long>(c.id)), Cell(c.begun), c.closed ? Cell(c.count) : Cell(),
                                  Cell(c.closed), undone == undoneBy.end() ? Cell() : Cell(static_cast<long>(undone->second)),
                                  Cell(c.description)});
        }
    }
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return kDone;
}

}  // namespace

void AddSafetyCommands(CLI::App& app, Command& chosen) {
    CLI::App* backup = app.add_subcommand("backup", "copy USERS.BBS to USERS.VEK and keep a dated copy, as every start does");
    backup->callback([&chosen] { chosen = BackUp; });

    auto restore = std::make_shared<RestoreOptions>();
    CLI::App* restoreCommand = app.add_subcommand("restore", "write a backup back into USERS.BBS (default USERS.VEK)");
    restoreCommand->add_option("--from", restore->from, "a dated copy (USERS-YYYYMMDD-HHMMSS.BBS) or a file")
        ->type_name("FILE");
    restoreCommand->add_flag("--list", restore->list, "list the backups that can be restored");
    AddWriteOptions(*restoreCommand, restore->write);
    AddOutputOptions(*restoreCommand, restore->output);
    restoreCommand->callback([&chosen, restore] { chosen = [restore](Session& s) { return Restore(s, *restore); }; });

    auto undo = std::make_shared<WriteOptions>();
    CLI::App* undoCommand = app.add_subcommand("undo", "put back the old bytes of the journal's last change");
    AddWriteOptions(*undoCommand, *undo);
    undoCommand->callback([&chosen, undo] { chosen = [undo](Session& s) { return Undo(s, *undo); }; });

    auto log = std::make_shared<LogOptions>();
    CLI::App* logCommand = app.add_subcommand("log", "list the changes in the journal KESTRUM.LOG");
    logCommand->add_flag("--records", log->records, "one row per write: record, offset, old and new bytes");
    AddOutputOptions(*logCommand, log->output);
    logCommand->callback([&chosen, log] { chosen = [log](Session& s) { return Log(s, *log); }; });
}

}  // namespace kestrum::app::cli
