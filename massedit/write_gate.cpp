#include "massedit/write_gate.h"

#include <cerrno>

#include "console/ui/message_box.h"
#include "massedit/journal_files.h"
#include "userbase/writer_lock.h"

namespace kestrum::massedit {

namespace {

std::optional<UserFileChange> Refuse(GateFace& face, GateRefusal refusal) {
    face.refused(refusal);
    return std::nullopt;
}

}  // namespace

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

std::optional<UserFileChange> OpenWrite(Kestrum& k, const std::string& description, GateFace& face,
                                        StartupBackup backup) {
    GateRefusal refusal;
    auto lock = userbase::WriterLock::Take(k, refusal.problem);
    if (!lock) {
        refusal.reason = GateRefusal::Reason::WriterBusy;
        return Refuse(face, refusal);
    }
    refusal.online = userbase::ReadCallersOnline(k);
    if (!refusal.online.readable() && !face.writeWhileOnLine(refusal.online)) {
        refusal.reason = GateRefusal::Reason::OnLineUnknown;
        return Refuse(face, refusal);
    }
    if (refusal.online.readable() && !refusal.online.callers.empty() && !face.writeWhileOnLine(refusal.online)) {
        refusal.reason = GateRefusal::Reason::CallersOnLine;
        return Refuse(face, refusal);
    }
    if (!face.confirm()) {
        refusal.reason = GateRefusal::Reason::Declined;
        return Refuse(face, refusal);
    }
    if (!k.startupBackupTaken && backup == StartupBackup::IfNoneYet) {
        if (auto refused = TakeBackupAtGate(k, face.copyWatch(), refusal.backup)) return Refuse(face, *refused);
    }
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) {
        refusal.reason = GateRefusal::Reason::JournalUnwritable;
        refusal.systemError = errno;
        return Refuse(face, refusal);
    }
    return UserFileChange(k, std::move(*journal), face.onScreen(), std::move(*lock));
}

std::optional<UserFileChange> OpenWriteOnScreen(Kestrum& k, const std::string& description) {
    ScreenGateFace face(k);
    return OpenWrite(k, description, face);
}

bool ScreenGateFace::writeWhileOnLine(const userbase::CallersOnline& online) {
    if (!online.readable()) return false;
    std::vector<std::string> lines;
    for (const auto& caller : online.callers) lines.push_back("Line " + std::to_string(caller.line) + ": " + caller.name);
    lines.push_back("");
    lines.push_back("RemoteAccess writes a caller's record back when the caller logs off, which would undo this "
                    "change for them. Best wait until nobody is on line.");
    return console::AskInMessageBox(k_, "CALLERS ON LINE", lines, "Write to USERS.BBS anyway (y/N)?");
}

void ScreenGateFace::refused(const GateRefusal& refusal) {
    const std::string untouched = k_.ra.usersBbs() + " has not been touched.";
    switch (refusal.reason) {
        case GateRefusal::Reason::WriterBusy: {
            // The words also end a command-line message, where they stand lower-case.
            std::string problem = refusal.problem;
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
