// Where the change journal lives. The user base keeps its own history: the
// journal stands beside USERS.BBS (KESTRUM_STATE_DIR puts it elsewhere),
// whichever folder a run starts in, so a change made from cron in one
// folder is offered for undo by the menus started in another. It is
// rotated at the start of a change once it passes KESTRUM_JOURNAL_MB
// (64 MiB), the old one kept as KESTRUM.LOG.1; a journal an earlier
// version left in the working folder is still read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/context.h"
#include "lib/state_folder.h"

namespace kestrum::massedit {

constexpr const char* kJournalSizeVariable = "KESTRUM_JOURNAL_MB";
constexpr long long kDefaultJournalBytes = 64LL << 20;

// Where the journal goes (lib/state_folder.h).
using lib::StateFolder;

// The journal new changes go to, and the one it was rotated into.
std::string JournalHostPath(Kestrum& k);
std::string RotatedJournalHostPath(Kestrum& k);

// Every journal there is to read, oldest first: one an earlier version left
// in the working folder (when it is another file), the rotated one, the
// current one. Missing ones are left out.
std::vector<std::string> JournalsToRead(Kestrum& k);

// The size past which the journal is rotated: KESTRUM_JOURNAL_MB mebibytes,
// or the default when it is unset or not a whole number from 1 to 1048576.
long long JournalRotationBytes(Kestrum& k);

}  // namespace kestrum::massedit
