#include "app/cli/safety_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/write_gate.h"
#include "host/error_words.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "massedit/change_journal.h"
#include "massedit/restore.h"
#include "massedit/restore_journal.h"
#include "massedit/undo_change.h"
#include "massedit/user_edit.h"
#include "userbase/user_record.h"

namespace kestrum::app::cli {

namespace {

namespace fs = std::filesystem;

std::string Records(long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

// ---- backup ----------------------------------------------------------------------

int BackUp(Session& s) {
    s.findInstallation();
    const lib::StartupBackupOutcome backup = TakeStartupBackup(s);
    std::cout << s.k().ra.usersBbs() << " copied to " << s.k().ra.usersVek() << "\n";
    using Result = lib::DatedCopyOutcome::Result;
    if (backup.dated.result == Result::Kept) {
        std::cout << "Dated copy " << lib::BackupFolderHostPath(s.k()) << "/" << backup.dated.name << "\n";
    } else if (backup.dated.result == Result::Same) {
        std::cout << "The newest dated copy, " << backup.dated.name << ", holds the same bytes: none added\n";
    }
    return kDone;
}

// ---- restore ---------------------------------------------------------------------

struct RestoreOptions {
    std::string from;
    bool list = false;
    bool force = false;
    WriteOptions write;
    OutputOptions output;
};

struct RestoreSource {
    std::string name;  // a DOS name or a host path, for the words of a failure
    std::string hostPath;
    std::string description;
    bool given = false;  // named by --from
};

// A dated copy is named by its file name, its date and time, or, as the
// copies were once found in the working folder, "BACKUPS/" and its name:
// wherever it is kept now.
bool NamesDatedCopy(const std::string& from, const lib::DatedBackup& backup) {
    const std::string file = fs::path(backup.hostPath).filename().string();
    if (from == file || from == backup.shownAs) return true;
    const std::string folder = lib::kBackupFolder;
    return from == folder + "/" + file || from == folder + "\\" + file;
}

RestoreSource SourceOf(Session& s, const std::string& from) {
    Kestrum& k = s.k();
    if (from.empty()) return {k.ra.usersVek(), k.con.hostPath(k.ra.usersVek()), "USERS.VEK", false};
    for (const lib::DatedBackup& backup : lib::ListDatedBackups(k)) {
        const std::string file = fs::path(backup.hostPath).filename().string();
        if (NamesDatedCopy(from, backup)) {
            return {backup.hostPath, backup.hostPath, std::string(lib::kBackupFolder) + "/" + file, true};
        }
    }
    return {from, k.con.hostPath(from), from, true};
}

// The source opened once, without waiting on a FIFO at its name, and held
// to the end: the checks, the comparison with USERS.BBS and USERS.VEK and
// the copy all see the one file, even when the backup taken first replaces
// the name (USERS.VEK) or lets it go (the oldest dated copy).
class HeldSource {
public:
    explicit HeldSource(const std::string& hostPath)
        : fd_(::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
        error_ = fd_ < 0 ? errno : 0;
        if (fd_ >= 0 && ::fstat(fd_, &stat_) != 0) error_ = errno;
    }
    ~HeldSource() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldSource(const HeldSource&) = delete;
    HeldSource& operator=(const HeldSource&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    const struct stat& stat() const { return stat_; }
    // The same file as the one at `hostPath`, whatever it is called.
    bool is(const std::string& hostPath) const {
        struct stat other {};
        return error_ == 0 && ::stat(hostPath.c_str(), &other) == 0 && other.st_dev == stat_.st_dev &&
               other.st_ino == stat_.st_ino;
    }

private:
    int fd_;
    int error_ = 0;
    struct stat stat_ {};
};

std::string Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    return "of another kind";
}

// "812 records", or "0 records and 3 bytes" for a file that is not whole
// records.
std::string SizeInRecords(off_t bytes) {
    const long records = static_cast<long>(bytes / userbase::kRecordSize);
    const long over = static_cast<long>(bytes % userbase::kRecordSize);
    return Records(records) + (over == 0 ? "" : " and " + std::to_string(over) + (over == 1 ? " byte" : " bytes"));
}

// When the file was last written, in the local time and the form the dated
// copies' stamps are shown in ("2026-12-22 08:15:30"); nothing when it is
// not there.
std::optional<std::string> WrittenAt(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    std::tm local{};
    if (localtime_r(&st.st_mtime, &local) == nullptr) return std::nullopt;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", (local.tm_year + 1900) % 10000,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return shown;
}

int ListRestorePoints(Session& s, const RestoreOptions& options) {
    Kestrum& k = s.k();
    Table table;
    table.columns = {"from", "made", "path"};
    // The start copy's name carries no stamp: its file's time is when the
    // last start (or write) made it.
    const std::string vek = k.con.hostPath(k.ra.usersVek());
    if (const auto made = WrittenAt(vek)) {
        table.rows.push_back({Cell(std::string("USERS.VEK")), Cell(*made), Cell(vek)});
    }
    for (const lib::DatedBackup& b : lib::ListDatedBackups(k)) {
        table.rows.push_back({Cell(fs::path(b.hostPath).filename().string()), Cell(b.shownAs), Cell(b.hostPath)});
    }
    Output output(options.output);
    WriteTable(output.stream(), table, options.output.format());
    output.close();
    return kDone;
}

// The paragraphs of the screen's box, on one line.
std::string OnOneLine(const std::vector<std::string>& paragraphs) {
    std::string words;
    for (const std::string& paragraph : paragraphs) {
        if (!paragraph.empty()) words += (words.empty() ? "" : " ") + paragraph;
    }
    return words;
}

// What the held source is to this user base.
struct SourceKind {
    bool startCopy = false;  // USERS.VEK under any name: a path of its own, a hard link of it
    bool datedCopy = false;
};

// Refuses (CommandFailure, 3) a source that cannot be opened, is no file,
// is the user file itself or, unless --force, is not whole records; before
// anything is written, backed up or journalled.
SourceKind CheckSource(Kestrum& k, const RestoreSource& source, const HeldSource& held, bool force) {
    const std::string userFile = k.ra.usersBbs();
    const std::string named = (source.given ? "--from: " : "") + source.description;
    const std::string untouched = "; " + userFile + " has not been touched";
    std::error_code ec;
    const std::string where = fs::absolute(source.hostPath, ec).lexically_normal().string();
    const std::string shownWhere = where == source.description ? "" : " (" + where + ")";
    if (held.error() == ENOENT && source.given) {
        throw CommandFailure{kCannotUse, named + " is neither a dated copy in " + lib::BackupFolderHostPath(k) +
                                             " nor a file (" + where + ")"};
    }
    if (held.error() != 0) {
        lib::CopyOutcome failed;
        failed.error = held.error();
        failed.step = "reading";
        failed.path = source.name;
        failed.reason = host::ErrnoInWords(held.error());
        throw CommandFailure{kCannotUse, OnOneLine(massedit::NotRestoredWords(k, failed, source.description))};
    }
    if (!S_ISREG(held.stat().st_mode)) {
        throw CommandFailure{kCannotUse, named + " is not a regular file (" + Kind(held.stat().st_mode) + ")" +
                                             shownWhere + untouched};
    }
    if (held.is(k.con.hostPath(userFile))) {
        throw CommandFailure{kCannotUse, named + " is " + userFile + " itself" + shownWhere +
                                             ": there is nothing to restore from" + untouched};
    }
    SourceKind kind;
    kind.startCopy = held.is(k.con.hostPath(k.ra.usersVek()));
    for (const lib::DatedBackup& backup : lib::ListDatedBackups(k)) kind.datedCopy = kind.datedCopy || held.is(backup.hostPath);
    // A user file is whole records; anything else (an empty file, a file of
    // another kind) would leave the BBS a user base it cannot read. The
    // program's own copies hold what the user file held, a torn last record
    // and all.
    const off_t size = held.stat().st_size;
    if (!force && !kind.startCopy && !kind.datedCopy && (size == 0 || size % userbase::kRecordSize != 0)) {
        const std::string what = size == 0 ? " is empty"
                                           : " is " + std::to_string(size) + " bytes, not a whole number of " +
                                                 std::to_string(userbase::kRecordSize) + "-byte records";
        throw CommandFailure{kCannotUse, named + what + ", so it is not a user file" + shownWhere + untouched +
                                             " (--force restores it anyway)"};
    }
    return kind;
}

int Restore(Session& s, const RestoreOptions& options) {
    s.findInstallation();
    if (options.list) return ListRestorePoints(s, options);
    Kestrum& k = s.k();
    const RestoreSource source = SourceOf(s, options.from);
    const std::string userFile = k.ra.usersBbs();
    const HeldSource held(source.hostPath);
    const SourceKind kind = CheckSource(k, source, held, options.force);
    // Named otherwise, the start copy is said to be one.
    const std::string also = kind.startCopy && source.description != "USERS.VEK" ? "USERS.VEK, " : "";
    const std::string what = source.description + " (" + also + SizeInRecords(held.stat().st_size) + ")";
    if (options.write.dryRun) {
        std::cout << userFile << " would be replaced by " << what << "; nothing written.\n";
        return kDone;
    }
    // The user file as it stands is kept first, unless the start copy
    // itself is what comes back (the backup would replace it).
    auto change = OpenWrite(s, options.write, "Replace " + userFile + " by " + what,
                            massedit::kRestoreDescription + source.description,
                            kind.startCopy ? massedit::StartupBackup::Never : massedit::StartupBackup::IfNoneYet);
    if (!change) return kDone;
    // What the copy will change goes to the journal first, so an undo can
    // put it back.
    massedit::JournalRestore(k, *change, held.fd(), k.con.hostPath(userFile));
    const auto outcome = lib::CopyHeldIntoFile(k, held.fd(), held.stat().st_size, source.name, userFile);
    const off_t written = static_cast<off_t>(outcome.written);
    if (!outcome.ok) {
        EndChange(*change, 0);
        if (outcome.targetTouched) {
            throw CommandFailure{kCannotUse, outcome.inWords() + "; " + userFile + " is part old, part new: restore it again"};
        }
        throw CommandFailure{kCannotUse, OnOneLine(massedit::NotRestoredWords(k, outcome, source.description))};
    }
    EndChange(*change, static_cast<long>(written / userbase::kRecordSize));
    std::cout << userFile << " restored from " << source.description << " (" << also << SizeInRecords(written) << ")\n";
    return kDone;
}

// ---- undo ------------------------------------------------------------------------

// A journal that cannot be read is said, never taken for an empty one.
void RequireReadableJournal(Kestrum& k, const std::string& then = "") {
    if (auto problem = massedit::JournalProblem(k)) throw CommandFailure{kCannotUse, *problem + then};
}

int Undo(Session& s, const WriteOptions& options) {
    s.findInstallation();
    Kestrum& k = s.k();
    RequireReadableJournal(k, ": no change can be undone until it can be read; " + k.ra.usersBbs() +
                                  " has not been touched");
    const auto last = massedit::LastUndoableChange(k);
    if (!last) {
        std::cout << massedit::kJournalFile << " holds no change to undo.\n";
        return kDone;
    }
    const std::string what = "#" + std::to_string(last->id) + " \"" + last->description + "\" (" +
                             massedit::ChangeSize(*last) + ", " + last->begun + ")";
    // A pack by another tool since: the change's records hold other users.
    const massedit::UndoCheck check = massedit::CheckUndo(k, *last);
    if (check.reordered()) throw CommandFailure{kCannotUse, massedit::ReorderedInWords(k, check)};
    if (options.dryRun) {
        std::cout << "The last change, " << what << ", would be undone; nothing written.\n";
        return kDone;
    }
    auto change = OpenWrite(s, options, "Undo the last change, " + what, massedit::UndoDescription(*last));
    if (!change) return kDone;
    const massedit::UndoOutcome outcome = massedit::PutBackChange(k, *last, *change);
    EndChange(*change, outcome.putBack);
    if (!outcome.refused.empty()) throw CommandFailure{kCannotUse, outcome.refused};
    std::cout << "Undid " << what << ": " << massedit::UndoneInWords(outcome) << ".\n";
    if (massedit::SetsPassword(last->description)) std::cout << massedit::kPasswordStays << ".\n";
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
    restoreCommand->add_flag("--force", restore->force,
                             "restore a file that is empty or not whole 1016-byte records (never USERS.BBS itself)");
    AddWriteOptions(*restoreCommand, restore->write);
    AddOutputOptions(*restoreCommand, restore->output);
    restoreCommand->callback([&chosen, restore] { chosen = [restore](Session& s) { return Restore(s, *restore); }; });

    auto undo = std::make_shared<WriteOptions>();
    CLI::App* undoCommand = app.add_subcommand("undo", "put back the old bytes of the journal's last change");
    AddWriteOptions(*undoCommand, *undo);
    undoCommand->callback([&chosen, undo] { chosen = [undo](Session& s) { return Undo(s, *undo); }; });
}

}  // namespace kestrum::app::cli
