/*
 * Looks up the locks held on the four user base files and puts them in words. LookAtLocks gathers
 * one FileLocks per file, LocksInWords spells out a single file's, and ProtectionInWords picks its
 * sentence from all of them together through locksSeen. The result is a snapshot: a lock taken or
 * dropped later does not show until LookAtLocks runs again.
 */
#include "massedit/live_protection.h"

#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

constexpr const char* kUserBaseFiles[] = {"USERS.BBS", "USERSIDX.BBS", "USERSXI.BBS", "LASTREAD.BBS"};

std::string KindInWords(const host::HeldLock& lock) {
    // No process is named here: an OFD lock belongs to the open file description, not to a
    // process.
    if (lock.kind == "OFDLCK") return "an OFD lock (dosemu2's kind)";
    if (lock.kind == "POSIX") return "a POSIX lock by process " + std::to_string(lock.pid) + " (DOSBox-X's kind)";
    if (lock.kind == "FLOCK") return "a whole-file flock by process " + std::to_string(lock.pid);
    return "a " + lock.kind + " lock";
}

std::string RangeInWords(const FileLocks& file, const host::HeldLock& lock) {
    // A negative end means the lock has no upper bound.
    if (lock.end < 0) return lock.start == 0 ? "the whole file" : "bytes " + std::to_string(lock.start) + " to the end";
    // The name must be USERS.BBS itself or follow a backslash, so a longer name with that ending
    // does not count.
    const bool users = file.name.size() >= 9 && file.name.compare(file.name.size() - 9, 9, "USERS.BBS") == 0 &&
                       (file.name.size() == 9 || file.name[file.name.size() - 10] == '\\');
    // `end` is the lock's last byte, hence the + 1. With S for kRecordSize, bytes 2S to 4S - 1
    // read "records 2 to 3", counted from 0.
    if (users && lock.start % userbase::kRecordSize == 0 && (lock.end + 1) % userbase::kRecordSize == 0) {
        const long long first = lock.start / userbase::kRecordSize;
        const long long last = lock.end / userbase::kRecordSize;
        return first == last ? "record " + std::to_string(first)
                             : "records " + std::to_string(first) + " to " + std::to_string(last);
    }
    return "bytes " + std::to_string(lock.start) + " to " + std::to_string(lock.end);
}

}  // namespace

bool LiveProtection::locksSeen() const {
    for (const FileLocks& f : files) {
        if (!f.locks.empty()) return true;
    }
    return false;
}

LiveProtection LookAtLocks(Kestrum& k) {
    LiveProtection protection;
    for (const char* name : kUserBaseFiles) {
        FileLocks file;
        file.name = k.ra.userBase + name;
        file.locks = host::LocksOn(k.con.hostPath(file.name));
        // Kept even without locks, so LocksInWords can say "no lock" for it.
        protection.files.push_back(std::move(file));
    }
    return protection;
}

std::string LocksInWords(const FileLocks& file) {
    if (file.locks.empty()) return "no lock";
    std::string words;
    for (std::size_t i = 0; i < file.locks.size(); ++i) {
        const host::HeldLock& lock = file.locks[i];
        words += (i ? "; " : "") + KindInWords(lock) + (lock.write ? " for writing on " : " for reading on ") +
                 RangeInWords(file, lock);
    }
    return words;
}

std::string ProtectionInWords(const LiveProtection& protection) {
    if (protection.locksSeen()) {
        return "Locks seen: an emulator locks its nodes' records on this host (dosemu2 or DOSBox-X), and KESTRUM "
               "takes the same locks around every record it writes, so neither writes under the other.";
    }
    return "No lock seen: only the callers-on-line guard protects. Under DOSBox or DOSBox Staging the nodes' locks "
           "stay inside the emulator, and nothing on this host keeps a node out of a record KESTRUM writes.";
}

}  // namespace kestrum::massedit
