/*
 * Guards the way to changing the user file: OpenWrite goes through a fixed series of checks and
 * returns a change object, or nothing once the GateFace has been told why. The order is the writer
 * lock, callers on line, the confirmation, the lock on the whole file where needed, the backup,
 * and last the journal. Questions and refusals go through the face, so the checks do not depend on
 * how the sysop is asked. ScreenGateFace answers them with message boxes.
 */
#include "massedit/write_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/ui/message_box.h"
#include "host/descriptor.h"
#include "host/record_lock.h"
#include "massedit/index_rebuild.h"
#include "massedit/journal_files.h"
#include "massedit/live_protection.h"
#include "massedit/pack.h"
#include "userbase/writer_lock.h"

namespace kestrum::massedit {

namespace {

// Tells the face and yields the empty result in one step, so that no refusal in OpenWrite goes
// unsaid.
std::optional<UserFileChange> Refuse(GateFace& face, GateRefusal refusal) {
    face.refused(refusal);
    return std::nullopt;
}

}  // namespace

// An empty result means the write may go on. The face is not told here; that is left to the
// caller. `taken` is filled even when a copy failed, but stays untouched when the setting is
// refused.
std::optional<GateRefusal> TakeBackupAtGate(Kestrum& k, const lib::CopyWatch& watch, lib::StartupBackupOutcome& taken) {
    GateRefusal refusal;
    // No write without both copies; a setting that would let dated copies
    // go is refused before either is made.
    refusal.problem = lib::KeptBackupCount(k).problem;
    if (!refusal.problem.empty()) {
        refusal.reason = GateRefusal::Reason::KeepSettingBad;
        return refusal;
    }
    taken = lib::TakeStartupBackup(k, watch);
    refusal.backup = taken;
    // The outcome has two halves, the plain copy and the dated one, and either failing stops the
    // write with its own reason.
    if (!taken.copy.ok) {
        refusal.reason = GateRefusal::Reason::BackupFailed;
        return refusal;
    }
    if (taken.dated.failed()) {
        refusal.reason = GateRefusal::Reason::DatedCopyFailed;
        return refusal;
    }
    return std::nullopt;
}

// Decided by the wording of the description alone. Rewording a change or one of the constants can
// move it to the other kind of locking, so both must stay in step.
bool WritesWhole(const std::string& description) {
    std::string_view what = description;
    // An undo's description is "undo #N " and the change it undoes.
    if (what.rfind("undo #", 0) == 0) {
        // The search starts at 6, just behind the '#'. In "undo #12 X" the space is found at 8,
        // and "X" from 9 on is compared. With no second space nothing is left and the change does
        // not count as whole.
        const std::size_t space = what.find(' ', 6);
        what = space == std::string_view::npos ? std::string_view() : what.substr(space + 1);
    }
    // The restores are compared by their beginning, so more words may follow; the pack and the
    // rebuild must match to the last character.
    return what.rfind(kRestoreDescription, 0) == 0 || what == kPackDescription || what == kRebuildDescription ||
           what.rfind(kSetRestoreDescription, 0) == 0;
}

namespace {

// The whole user file locked as a node would see it, for a change that
// writes it whole; the descriptor, or -1 with `problem` said.
int LockWholeFile(Kestrum& k, const host::LockWait& wait, std::string& problem) {
    const std::string path = k.con.hostPath(k.ra.usersBbs());
    // O_NOCTTY and O_NONBLOCK keep an odd path, such as a terminal or a device, from taking over
    // or holding up the program. O_CLOEXEC keeps the descriptor from programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // No file to lock, or none this user may open so: the change's own
    // opening says what is wrong in its words.
    if (fd < 0) return -1;
    // -2 is the result that refuses the write, with `problem` set. -1 above leaves `problem` empty
    // and lets OpenWrite go on without this lock.
    if (host::WriteLockWithin(fd, 0, 0, wait) == host::LockResult::Held) {
        ::close(fd);
        // A budget of 2500 becomes "2.500000" and is cut to "2.5".
        problem = k.ra.usersBbs() + " is locked by another program (a BBS node under an emulator) and stayed locked "
                  "for " + std::to_string(wait.budget.count() / 1000.0).substr(0, 3) + " seconds";
        return -2;
    }
    return fd;
}

}  // namespace

std::optional<UserFileChange> OpenWrite(Kestrum& k, const std::string& description, GateFace& face,
                                        StartupBackup backup) {
    GateRefusal refusal;
    // Taken first, so that everything after it is looked at while this program holds the writer's
    // place. It stays a local until the change takes it over, so a refusal on the way gives it up
    // on return.
    auto lock = userbase::WriterLock::Take(k, refusal.problem);
    if (!lock) {
        refusal.reason = GateRefusal::Reason::WriterBusy;
        return Refuse(face, refusal);
    }
    refusal.online = userbase::ReadCallersOnline(k);
    // When the callers cannot be read, the face decides whether to go on. If it agrees, nobody
    // counts as on line below and no further question about callers is asked.
    if (!refusal.online.readable() && !face.writeWhileOnLine(refusal.online)) {
        refusal.reason = GateRefusal::Reason::OnLineUnknown;
        return Refuse(face, refusal);
    }
    const bool whole = WritesWhole(description);
    const bool anyoneOnLine = refusal.online.readable() && !refusal.online.callers.empty();
    // A change that writes the file whole cannot spare single records, so a no here refuses all of
    // it.
    if (whole && anyoneOnLine && !face.writeWhileOnLine(refusal.online)) {
        refusal.reason = GateRefusal::Reason::CallersOnLine;
        return Refuse(face, refusal);
    }
    // For a change made record by record a no is not a refusal: the change goes on and the guard
    // is told to leave the callers' records out. The question is put only when somebody is on
    // line.
    const bool callersToo = !whole && anyoneOnLine && face.writeCallersToo(refusal.online);
    // Asked before the file lock, the backup and the journal, so a sysop who declines leaves no
    // trace of the attempt.
    if (!face.confirm()) {
        refusal.reason = GateRefusal::Reason::Declined;
        return Refuse(face, refusal);
    }
    const host::LockWait wait = face.lockWait();
    int wholeFd = -1;
    if (whole) {
        // Locked before the backup is made, so the copies are taken with the lock already in
        // place.
        wholeFd = LockWholeFile(k, wait, refusal.problem);
        if (wholeFd == -2) {
            refusal.reason = GateRefusal::Reason::FileLocked;
            return Refuse(face, refusal);
        }
    }
    // Holds the descriptor for the refusals that can still follow; -1 stands for no file locked.
    host::Descriptor held(wholeFd);
    // Skipped when a backup was already taken in this run, or when the caller asked for none. The
    // refusal that comes back carries the backup's outcome for the face to report.
    if (!k.startupBackupTaken && backup == StartupBackup::IfNoneYet) {
        if (auto refused = TakeBackupAtGate(k, face.copyWatch(), refusal.backup)) return Refuse(face, *refused);
    }
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) {
        refusal.reason = GateRefusal::Reason::JournalUnwritable;
        // errno is saved at once, because a later call may overwrite it before the face words the
        // message.
        refusal.systemError = errno;
        return Refuse(face, refusal);
    }
    UserFileChange change(k, std::move(*journal), face.onScreen(), std::move(*lock));
    change.setLockWait(wait);
    if (whole) {
        // The duplicate refers to the same open file as wholeFd, and gives the change a descriptor
        // apart from the one in `held`.
        if (wholeFd >= 0) change.holdWholeFile(::dup(wholeFd));
    } else {
        change.guardCallers(OnLineGuard(refusal.online, callersToo));
    }
    return change;
}

std::optional<UserFileChange> OpenWriteOnScreen(Kestrum& k, const std::string& description) {
    ScreenGateFace face(k);
    return OpenWrite(k, description, face);
}

bool ScreenGateFace::writeWhileOnLine(const userbase::CallersOnline& online) {
    // Without a list of callers there is nothing to ask about. The no makes OpenWrite refuse with
    // OnLineUnknown, which has its own message.
    if (!online.readable()) return false;
    std::vector<std::string> lines;
    for (const auto& caller : online.callers) lines.push_back("Line " + std::to_string(caller.line) + ": " + caller.name);
    lines.push_back("");
    lines.push_back("RemoteAccess writes a caller's record back when the caller logs off, which would undo this "
                    "change for them. Best wait until nobody is on line.");
    return console::AskInMessageBox(k_, "CALLERS ON LINE", lines, "Write to USERS.BBS anyway (y/N)?");
}

bool ScreenGateFace::writeCallersToo(const userbase::CallersOnline& online) {
    std::vector<std::string> lines;
    for (const auto& caller : online.callers) lines.push_back("Line " + std::to_string(caller.line) + ": " + caller.name);
    lines.push_back("");
    lines.push_back("Their records are left alone: RemoteAccess writes a caller's record back at log-off, so a "
                    "change to it would be lost then.");
    lines.push_back("");
    // The state of the locks is looked up when the question is asked, so the sysop decides on what
    // holds now.
    lines.push_back(ProtectionInWords(LookAtLocks(k_)));
    return console::AskInMessageBox(k_, "CALLERS ON LINE", lines, "Change their records too (y/N)?");
}

void ScreenGateFace::refused(const GateRefusal& refusal) {
    // True for each reason, since OpenWrite refuses before the change object exists.
    const std::string untouched = k_.ra.usersBbs() + " has not been touched.";
    switch (refusal.reason) {
        case GateRefusal::Reason::WriterBusy: {
            // The words also end a command-line message, where they stand lower-case.
            std::string problem = refusal.problem;
            // Raises a first letter a-z by the ASCII distance of 32, as the words open a sentence
            // here. An empty text is left alone.
            if (!problem.empty() && problem[0] >= 'a' && problem[0] <= 'z') problem[0] = static_cast<char>(problem[0] - 32);
            console::ShowMessageBox(k_, "ANOTHER KESTRUM IS WRITING",
                                    {problem + ".", "", "Try again once it has finished. " + untouched});
            return;
        }
        case GateRefusal::Reason::OnLineUnknown:
            console::ShowMessageBox(k_, "WHO IS ON LINE IS NOT KNOWN",
                                    {refusal.online.problem + ", so KESTRUM cannot tell whether a caller is on line.",
                                     "", untouched});
            return;
        case GateRefusal::Reason::JournalUnwritable:
            console::ShowMessageBox(k_, "THE CHANGE JOURNAL CANNOT BE WRITTEN",
                                    {std::string("KESTRUM keeps every change in ") + kJournalFile + " in " +
                                         StateFolder(k_) + ", and cannot write it there.",
                                     JournalNotWritable(k_, refusal.systemError) + ".", "", untouched});
            return;
        case GateRefusal::Reason::FileLocked:
            console::ShowMessageBox(k_, "USERS.BBS IS LOCKED", {refusal.problem + ".", "", untouched});
            return;
        case GateRefusal::Reason::CallersOnLine:
        case GateRefusal::Reason::Declined:
            // The sysop said no; nothing more to say.
            return;
        case GateRefusal::Reason::KeepSettingBad:
        case GateRefusal::Reason::BackupFailed:
        case GateRefusal::Reason::DatedCopyFailed:
            // The full-screen program took its backup at the start and said
            // there what came of it; these cannot come here.
            console::ShowMessageBox(k_, "NOTHING WAS WRITTEN", {untouched});
            return;
    }
}

}  // namespace kestrum::massedit
