// What protects the user base beside a live BBS, as a sysop is told it:
// the locks other programs hold on USERS.BBS and its companions now (from
// /proc/locks), and so which kind of protection applies. Locks seen: an
// emulator that locks on the host (dosemu2's OFD locks, DOSBox-X's POSIX
// locks), which the gate's record locks keep out of each other's way.
// None: only the callers-on-line guard protects (DOSBox and DOSBox Staging
// keep their locks inside the emulator, or no node has a lock just now).
#pragma once

#include <string>
#include <vector>

#include "host/record_lock.h"
#include "lib/context.h"

namespace kestrum::massedit {

struct FileLocks {
    std::string name;  // as DOS names it, "C:\RA\USERS.BBS"
    std::vector<host::HeldLock> locks;
};

struct LiveProtection {
    std::vector<FileLocks> files;
    bool locksSeen() const;
};

// The user base's files: USERS.BBS, USERSIDX.BBS, USERSXI.BBS, LASTREAD.BBS.
LiveProtection LookAtLocks(Kestrum& k);

// "3 OFD write locks on record 5 and 7" and the like for one file.
std::string LocksInWords(const FileLocks& file);
// The kind of protection, in a sentence.
std::string ProtectionInWords(const LiveProtection& protection);

}  // namespace kestrum::massedit
