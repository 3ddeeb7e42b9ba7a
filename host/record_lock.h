// Record locks on a host file as a DOS node under dosemu2 takes them: an
// open-file-description lock (F_OFD_SETLK) on the record's bytes, each lock
// change bracketed by flock(LOCK_EX) ... flock(LOCK_UN) on the same file.
// Linux makes OFD locks and classic POSIX locks (F_SETLK, as DOSBox-X takes
// them) exclude each other on overlapping ranges, so one attempt here is
// kept out by either kind. Nothing here blocks: a lock held elsewhere is
// said at once, and a caller that wants to wait tries again.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::host {

enum class LockResult {
    Taken,
    Held,    // another holder's lock covers part of the range
    Failed,  // the system refused for another reason (errno says it)
};

// A write lock on `length` bytes from `start` of `fd` (0: to the end of
// the file and past it).
LockResult TryWriteLock(int fd, off_t start, off_t length);
// Lets go of what TryWriteLock took; false when the system refused.
bool Unlock(int fd, off_t start, off_t length);

// The first lock another holder has over the range, as F_OFD_GETLK finds
// it: its kind (F_RDLCK or F_WRLCK), where it starts and its length (0: to
// the end), and the holding process when it is a POSIX lock (-1 for an OFD
// lock, which belongs to no process).
struct LockSeen {
    short type = 0;
    off_t start = 0;
    off_t length = 0;
    pid_t pid = -1;
};
std::optional<LockSeen> LockOver(int fd, off_t start, off_t length);

// How long a lock held elsewhere is tried for, and the clock and pause
// doing it: a test gives its own so that nothing waits.
struct LockWait {
    std::chrono::milliseconds budget{2000};
    std::chrono::milliseconds pause{5};
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<void(std::chrono::milliseconds)> sleep;  // empty: the thread sleeps
};

// TryWriteLock again and again, pausing between, until it is taken, it
// fails, or the budget is spent (Held then).
LockResult WriteLockWithin(int fd, off_t start, off_t length, const LockWait& wait);


// A lock another program holds on a file, as /proc/locks lists it.
struct HeldLock {
    std::string kind;  // "OFDLCK" (dosemu2), "POSIX" (DOSBox-X), "FLOCK", ...
    bool write = false;
    long long pid = -1;   // -1 for an OFD lock
    long long start = 0;
    long long end = -1;   // the last byte; -1: to the end of the file
};

// The locks on the file with this device and inode, from the text of
// /proc/locks (a line a lock; a lock waited for, "->", is not held).
std::vector<HeldLock> LocksIn(const std::string& procLocks, unsigned long long device, unsigned long long inode);
// The same for a file on this host, /proc/locks read line by line; none
// when the file or /proc/locks cannot be read.
std::vector<HeldLock> LocksOn(const std::string& hostPath);

}  // namespace kestrum::host
