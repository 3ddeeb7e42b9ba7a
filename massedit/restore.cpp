/*
 * Builds a list of restore points, lets the sysop choose one and runs the action that point
 * carries. The actions share one shape: a yes/no question first, then the write, then a box or
 * report saying what came of it. Single-file copies meet in CopyBack, where the order is fixed:
 * open the write, journal the differences, copy, then end the change with a record count. A pack
 * set opens its write through a stricter gate face of its own, and the undo is handed to
 * UndoChange. The two wording functions at the end turn outcomes into text for the boxes here and
 * for callers outside.
 */
#include "massedit/restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "console/ui/choice_list.h"
#include "console/ui/message_box.h"
#include "host/dos_error.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "lib/fatal.h"
#include "massedit/change_journal.h"
#include "massedit/file_set.h"
#include "massedit/journal_files.h"
#include "massedit/restore_journal.h"
#include "massedit/undo_change.h"
#include "massedit/write_gate.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

// Call this only when k.backupFailure is set, since the reason is dereferenced without a check.
// RestoreStartCopy makes that test.
void RefuseRestore(Kestrum& k) {
    console::ShowMessageBox(k, "RESTORE REFUSED",
                            {"The backup made at this start failed (" + *k.backupFailure + "), so USERS.VEK "
                             "is not the user file as it stood when KESTRUM started.",
                             "", k.ra.usersBbs() + " has not been touched."});
}

bool ConfirmReplace(Kestrum& k, const std::string& what) {
    return console::AskInMessageBox(k, "RESTORE USERS.BBS",
                                    {k.ra.usersBbs() + " will be replaced by " + what + ".", "",
                                     "Every change made since is lost, unless it was made again."},
                                    "Replace it (y/N)?");
}

// A copy written into the user file itself, as the interpreter's COPY
// shows it. Once the user file is being written, a failure leaves it part
// old, part new: that must not look like a quiet "0 file(s) copied". One
// that fails before must not either: the sysop would go on believing the
// changes undone.
void CopyBack(Kestrum& k, const std::string& source, const std::string& description) {
    // The write is opened before anything is read or journalled, so when no change comes back the
    // user file and the journal are left as they are.
    auto change = OpenWriteOnScreen(k, kRestoreDescription + description);
    if (!change) return;
    // What the copy will change goes to the journal first, so an undo can
    // put it back.
    const auto sourcePath = k.paths.map(source);
    // An unmapped path and a failed open both end as -1, which JournalRestore turns down without
    // journalling. O_NONBLOCK keeps the open from hanging should the name turn out to be a pipe.
    const int sourceFd = sourcePath.ok() ? ::open(sourcePath.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    // This has to come before the copy, because the old bytes are read from the user file itself
    // and are gone once it is overwritten. The result is not looked at: the copy goes ahead either
    // way.
    JournalRestore(k, *change, sourceFd, k.con.hostPath(k.ra.usersBbs()));
    if (sourceFd >= 0) ::close(sourceFd);
    lib::StartCopyReport(k);
    const auto outcome = lib::CopyIntoFile(k, source, k.ra.usersBbs());
    // Only a failure after the first write into the target ends the run here. One that left the
    // target alone goes on to the report and the box below.
    if (!outcome.ok && outcome.targetTouched) {
        const std::string userFile = k.ra.usersBbs();
        lib::Fatal(k, static_cast<lib::FileError>(host::DosErrorFromErrno(outcome.error)),
                   lib::FileFailure{"Restoring", userFile, k.con.hostPath(userFile), outcome.error});
    }
    lib::FinishCopyReport(k, outcome);
    std::error_code ec;
    // The size is taken after the copy, so the count below is that of the restored file.
    const auto size = std::filesystem::file_size(k.con.hostPath(k.ra.usersBbs()), ec);
    // The change ends with the number of whole records now in the file, as the division drops a
    // part record: ten records and a few bytes count as 10. A failed copy, or a size that cannot
    // be read, ends it with 0.
    change->end(outcome.ok && !ec ? static_cast<long>(size / userbase::kRecordSize) : 0);
    // The box says the user file has not been touched. That holds because a failure that did touch
    // it went to the fatal handler above.
    if (!outcome.ok) console::ShowMessageBox(k, "RESTORE FAILED", NotRestoredWords(k, outcome, description));
}

void RestoreStartCopy(Kestrum& k) {
    // The line for this copy stays in the list even when the backup failed, so the refusal has to
    // be made here, before the question is asked.
    if (k.backupFailure) {
        RefuseRestore(k);
        return;
    }
    if (!ConfirmReplace(k, "the copy made at this start (USERS.VEK)")) return;
    CopyBack(k, k.ra.usersVek(), "USERS.VEK");
}

void Undo(Kestrum& k, const JournalledChange& change) {
    const std::string what = "\"" + change.description + "\" (" + ChangeSize(change) + ")";
    if (!console::AskInMessageBox(k, "UNDO THE LAST CHANGE",
                                  {"The last change, " + what + ", is undone: each record it wrote gets its old "
                                   "bytes back where it still holds what the change wrote.", "",
                                   "A record changed since is left alone."},
                                  "Undo it (y/N)?")) {
        return;
    }
    // An empty result shows no box; a filled one is put into words by UndoneInWords, which leaves
    // the final full stop to the caller.
    const auto outcome = UndoChange(k, change);
    if (!outcome) return;
    console::ShowMessageBox(k, "UNDONE", {UndoneInWords(*outcome) + "."});
}

// A journal that cannot be read offers no undo; saying nothing would look
// like no change was ever made.
void NoUndo(Kestrum& k, const std::string& problem) {
    // The error code overload keeps a failing path lookup from throwing while the notice is being
    // put together.
    std::error_code ec;
    const std::string host = std::filesystem::absolute(JournalHostPath(k), ec).lexically_normal().string();
    console::ShowMessageBox(k, "NO UNDO",
                            {problem + ".", "",
                             "Every change is told in it; until it can be read, no change can be undone from here. (" +
                                 std::string(kJournalFile) + " = " + host + ")",
                             "", k.ra.usersBbs() + " has not been touched."});
}

void RestoreDated(Kestrum& k, const lib::DatedBackup& backup) {
    if (!ConfirmReplace(k, "the backup of " + backup.shownAs)) return;
    // The copy is read from the full host path, but the journal and the boxes get only the backup
    // folder and the file name.
    CopyBack(k, backup.hostPath,
             std::string(lib::kBackupFolder) + "/" + std::filesystem::path(backup.hostPath).filename().string());
}

// What the list shows of a line (its box is the screen's width).
constexpr std::size_t kListWidth = 74;

// The description is shortened rather than the change's size, which says
// whether the change was cut short.
std::string UndoLine(const JournalledChange& change) {
    const std::string head = "Undo the last change: ";
    const std::string tail = " (" + ChangeSize(change) + ")";
    std::string description = change.description;
    // The min keeps the unsigned subtraction from wrapping round to a huge room when head and tail
    // alone fill the line; room is then 0.
    const std::size_t room = kListWidth - std::min(kListWidth, head.size() + tail.size());
    if (description.size() > room) description = description.substr(0, room > 3 ? room - 3 : 0) + "...";
    return head + description + tail;
}

// Putting a whole set back holds every caller's record as it stood then:
// nobody may be on line, whatever the sysop would answer.
class NobodyOnLineFace final : public GateFace {
public:
    explicit NobodyOnLineFace(Kestrum& k) : k_(k), screen_(k) {}
    // Returning false is the answer to the gate. The box tells the sysop why but asks nothing, so
    // there is no way to go on from here. An unreadable state of the lines gets a sentence of its
    // own ahead of any callers listed.
    bool writeWhileOnLine(const userbase::CallersOnline& online) override {
        std::vector<std::string> lines;
        if (!online.readable()) lines.push_back("Who is on line is not known: " + online.problem + ".");
        for (const auto& caller : online.callers) lines.push_back("Line " + std::to_string(caller.line) + ": " + caller.name);
        lines.push_back("");
        lines.push_back("A set of files is put back only while nobody is on line: a caller's record written back "
                        "at log-off would land on the files put back.");
        lines.push_back("");
        lines.push_back("No file has been touched.");
        console::ShowMessageBox(k_, "CALLERS ON LINE", lines);
        return false;
    }
    void refused(const GateRefusal& refusal) override {
        if (refusal.reason == GateRefusal::Reason::CallersOnLine || refusal.reason == GateRefusal::Reason::OnLineUnknown) {
            return;  // said above
        }
        // Other refusals have not been shown yet, so they go to the ordinary screen face for their
        // wording.
        screen_.refused(refusal);
    }
    bool onScreen() const override { return true; }

private:
    Kestrum& k_;
    ScreenGateFace screen_;
};

void RestoreSet(Kestrum& k, const KeptSet& set) {
    std::vector<std::string> lines = {"Every file kept on " + set.shownAs + " replaces the one in place:"};
    // A box of the screen's height: the first few, then how many more.
    constexpr std::size_t kShown = 6;
    // At most six paths are listed: a set of nine shows six and then "and 3 more", while a set of
    // exactly six gets no extra line.
    for (std::size_t n = 0; n < set.files.size() && n < kShown; ++n) lines.push_back(set.files[n].hostPath);
    if (set.files.size() > kShown) lines.push_back("and " + std::to_string(set.files.size() - kShown) + " more");
    lines.push_back("");
    lines.push_back("Every change made since to any of them is lost, unless it was made again. The files in place "
                    "now are kept as a set of their own.");
    if (!console::AskInMessageBox(k, "RESTORE A PACK SET", lines, "Replace them (y/N)?")) return;
    NobodyOnLineFace face(k);
    // The gate is passed only after the sysop has said yes, and face must outlive this call
    // because the gate asks its questions through it.
    auto change = OpenWrite(k, kSetRestoreDescription + set.shownAs, face, StartupBackup::Never);
    if (!change) return;
    // An empty refused text is what marks success; both the count given to end() and the choice of
    // box below depend on it.
    const SetReplaced replaced = RestoreKeptSet(k, *change, set);
    // Counted as a restore of the user file is: the records it now holds.
    std::error_code ec;
    const auto size = std::filesystem::file_size(k.con.hostPath(k.ra.usersBbs()), ec);
    // end() is reached on success and on refusal alike, before either box is shown, so the change
    // is closed while the sysop reads.
    change->end(replaced.refused.empty() && !ec ? static_cast<long>(size / userbase::kRecordSize) : 0);
    if (!replaced.refused.empty()) {
        console::ShowMessageBox(k, "RESTORE FAILED", {"The pack set of " + set.shownAs + " was not put back: " +
                                                      replaced.refused + "."});
        return;
    }
    console::ShowMessageBox(k, "RESTORED",
                            {std::to_string(set.files.size()) + " files put back from the pack set of " + set.shownAs +
                                 ".",
                             "", "The files they replaced are kept as a pack set of their own (" +
                                     std::string(lib::kBackupFolder) + "/" +
                                     std::filesystem::path(replaced.setFolder).filename().string() + ")."});
}

// One line of the list together with what choosing it does. The action gets its Kestrum when it is
// run.
struct RestorePoint {
    std::string line;
    std::function<void(Kestrum&)> restore;
};

std::vector<RestorePoint> RestorePoints(Kestrum& k) {
    std::vector<RestorePoint> points;
    // This point is added whatever happened to the backup, so the list has at least one line.
    points.push_back({k.backupFailure ? "The copy made at this start: none, the backup failed"
                                      : "The copy made at this start (USERS.VEK)",
                      RestoreStartCopy});
    // The journal is tested for a problem before its last change is looked up, so the list holds
    // at most one undo line: the notice, the undo, or neither when there is nothing to undo.
    if (auto problem = JournalProblem(k)) {
        points.push_back({"Undo the last change: none, " + std::string(kJournalFile) + " cannot be read",
                          [problem = *problem](Kestrum& kk) { NoUndo(kk, problem); }});
    } else if (auto last = LastUndoableChange(k)) {
        points.push_back({UndoLine(*last), [change = *last](Kestrum& kk) { Undo(kk, change); }});
    }
    for (const lib::DatedBackup& backup : lib::ListDatedBackups(k)) {
        // The backup is captured by value, as are the change and the set in the other actions: the
        // action runs after this function has returned, when the loop's list is gone.
        points.push_back({"The backup of " + backup.shownAs, [backup](Kestrum& kk) { RestoreDated(kk, backup); }});
    }
    // Sets of files kept whole by a pack: each puts back all of its files.
    for (const KeptSet& set : ListKeptSets(k)) {
        points.push_back({"The pack set of " + set.shownAs + " (" + std::to_string(set.files.size()) + " files)",
                          [set](Kestrum& kk) { RestoreSet(kk, set); }});
    }
    return points;
}

}  // namespace

// Only for a copy that failed before it wrote, since the last paragraph says the file is
// untouched. An empty host path is told as a drive without a folder.
std::vector<std::string> NotRestoredWords(Kestrum& k, const lib::CopyOutcome& outcome, const std::string& from) {
    const std::string userFile = k.ra.usersBbs();
    const std::string host = k.con.hostPath(userFile);
    return {userFile + " was not restored from " + from + ":", outcome.inWords() + ".",
            "(" + userFile + " = " + (host.empty() ? "its drive has no folder on this host" : host) + ")", "",
            userFile + " has not been touched."};
}

std::string UndoneInWords(const UndoOutcome& outcome) {
    // The noun follows the kind of undo and its number: 1 gives "1 file" or "1 write", while 0 and
    // 2 take the plural.
    const char* what = outcome.wholeFiles ? (outcome.putBack == 1 ? " file" : " files")
                                          : (outcome.putBack == 1 ? " write" : " writes");
    std::string words = std::to_string(outcome.putBack) + what + " put back";
    // Counts of nought are passed over, so one write put back with two changed since reads "1
    // write put back; 2 left alone, changed since".
    auto add = [&words](long n, const char* what) {
        if (n != 0) words += "; " + std::to_string(n) + " " + what;
    };
    add(outcome.leftAlone, "left alone, changed since");
    add(outcome.otherUser, "left alone, now another user's");
    add(outcome.neverWritten, "still as before the change");
    return words;
}

void RestoreUserFile(Kestrum& k) {
    const std::vector<RestorePoint> points = RestorePoints(k);
    std::vector<std::string> lines;
    for (const auto& p : points) lines.push_back(p.line);
    const auto chosen = console::ChooseFromList(k, "RESTORE USERS.BBS", lines, "\x18 \x19 choose  Enter restore  Esc back");
    // The lines were made in the order of points, so the chosen index fits both. Leaving the list
    // without a choice does nothing.
    if (chosen) points[*chosen].restore(k);
}

}  // namespace kestrum::massedit
