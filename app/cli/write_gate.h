// What every write of a subcommand passes before the first byte, in this
// order: the writer lock (held to the change's END line), the check for
// callers on line (refused unless --force-online), the
// question on the terminal (unless --yes; refused when standard input is
// not a terminal), the backup that every start of the full-screen program
// takes (USERS.VEK and the dated copy), and the journal's BEGIN line.
#pragma once

#include <string>

#include "app/cli/command_options.h"
#include "app/cli/session.h"
#include "massedit/user_file_change.h"
#include "userbase/writer_lock.h"

namespace kestrum::app::cli {

// Refuses (CommandFailure, 3) while callers are on line or USERON.BBS
// cannot be read; with `force` says so on standard error and goes on.
void RequireNobodyOnLine(Session& s, bool force);

// True when --yes was given or the sysop answers y; "question (y/N)? " is
// asked on standard error. Without --yes and a terminal: CommandFailure, 2.
bool ConfirmWrite(const WriteOptions& options, const std::string& question);

// USERS.BBS to USERS.VEK and its dated copy, as at every start. A failed
// copy, USERS.VEK or the dated one, is a CommandFailure (3): no write
// without both; a KESTRUM_KEEP_BACKUPS that cannot be taken is one (2)
// before either is made.
void TakeStartupBackup(Session& s);

// The writer lock of the user base; one another KESTRUM holds past a short
// wait is a CommandFailure (3).
userbase::WriterLock TakeWriterLock(Session& s);

// The journal's BEGIN line, the change holding `lock` to its END; a journal
// that cannot be written is a CommandFailure (3) before any write.
massedit::UserFileChange BeginChange(Session& s, const std::string& description, userbase::WriterLock lock);

// The journal's END line; one not written whole is a CommandFailure (3)
// that says the change stands.
void EndChange(massedit::UserFileChange& change, long count);

// The guard and the question together, then the backup (when `backUp`) and
// the BEGIN line; nothing when the sysop said no.
std::optional<massedit::UserFileChange> OpenWrite(Session& s, const WriteOptions& options, const std::string& question,
                                                  const std::string& description, bool backUp);

}  // namespace kestrum::app::cli
