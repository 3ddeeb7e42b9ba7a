// The one way to a writable USERS.BBS, for the menus and the subcommands
// alike. In this order: the writer lock (held to the change's END line),
// the look at who is on line, the face's last word, the whole file's lock
// for a change that writes it whole, the start-up backup when this run has
// none yet (USERS.VEK and its dated copy), the journal's BEGIN line. What
// stops it is handed to the face as a refusal; each face says it in its
// own way (a box, a message and an exit status).
//
// Callers on line: a change of records leaves their records alone (see
// OnLineGuard) unless the face chooses to write them too; a change that
// writes the file whole (a restore, its undo, a pack and its undo, an
// index rebuild) cannot leave anyone's record alone and is refused while
// anyone is on line unless the face says to write all the same.
#pragma once

#include <optional>
#include <string>

#include "lib/context.h"
#include "lib/startup_backup.h"
#include "massedit/user_file_change.h"
#include "userbase/callers_online.h"

namespace kestrum::massedit {

struct GateRefusal {
    enum class Reason {
        WriterBusy,         // another KESTRUM holds the lock (`problem`)
        OnLineUnknown,      // USERON.BBS cannot be read (`online.problem`)
        CallersOnLine,      // and the face would not write anyway (`online`)
        Declined,           // the face's last word was no
        KeepSettingBad,     // KESTRUM_KEEP_BACKUPS cannot be taken (`problem`)
        BackupFailed,       // USERS.VEK could not be made (`backup`)
        DatedCopyFailed,    // its dated copy could not be kept (`backup`)
        JournalUnwritable,  // the BEGIN line could not be written (`systemError`)
        FileLocked,         // a node held a lock on the file past the wait (`problem`)
    };
    Reason reason = Reason::Declined;
    std::string problem;
    userbase::CallersOnline online;
    lib::StartupBackupOutcome backup;
    int systemError = 0;
};

// What a face decides and is told at the gate.
class GateFace {
public:
    // USERON.BBS cannot be read (`online.problem`), or callers are on line
    // before a change that writes the file whole: whether to write all the
    // same.
    virtual bool writeWhileOnLine(const userbase::CallersOnline& online) = 0;
    // Callers are on line before a change of records, which leaves their
    // records alone: whether to write them too (the change is lost for
    // each at their log-off).
    virtual bool writeCallersToo(const userbase::CallersOnline& online) {
        (void)online;
        return false;
    }
    // The last word before the first byte; the menus asked theirs before.
    virtual bool confirm() { return true; }
    virtual void refused(const GateRefusal& refusal) = 0;
    // How long a node's lock is waited for, on the whole file or a record;
    // a test gives its own clock so that nothing waits.
    virtual host::LockWait lockWait() { return {}; }
    // The start-up backup's copy to USERS.VEK is being made, and was.
    virtual lib::CopyWatch copyWatch() { return {}; }
    // Whether the change says on the screen that its journal was not
    // written whole (the command line says it from end()'s result).
    virtual bool onScreen() const { return false; }

protected:
    ~GateFace() = default;
};

// Whether the gate takes the start-up backup when this run has none yet.
// A restore of USERS.VEK itself must not: the backup would replace it.
enum class StartupBackup { IfNoneYet, Never };

// The gate's start-up backup step by itself (`kestrum backup` takes it so):
// what stops it, or nothing when both copies were made (`taken`).
std::optional<GateRefusal> TakeBackupAtGate(Kestrum& k, const lib::CopyWatch& watch, lib::StartupBackupOutcome& taken);

std::optional<UserFileChange> OpenWrite(Kestrum& k, const std::string& description, GateFace& face,
                                        StartupBackup backup = StartupBackup::IfNoneYet);

// Whether the change so described writes the file whole (or another file
// of the user base whole), rather than records.
bool WritesWhole(const std::string& description);

// The menus' face: the boxes the full-screen program shows.
class ScreenGateFace final : public GateFace {
public:
    explicit ScreenGateFace(Kestrum& k) : k_(k) {}
    bool writeWhileOnLine(const userbase::CallersOnline& online) override;
    bool writeCallersToo(const userbase::CallersOnline& online) override;
    void refused(const GateRefusal& refusal) override;
    bool onScreen() const override { return true; }

private:
    Kestrum& k_;
};

// The gate for a change of the menus.
std::optional<UserFileChange> OpenWriteOnScreen(Kestrum& k, const std::string& description);

}  // namespace kestrum::massedit
