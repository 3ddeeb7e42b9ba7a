/*
 * Takes, drops and queries byte-range locks on an open file, and picks one file's locks out of the
 * kernel's list. TryWriteLock and Unlock wrap their fcntl call in a flock, while LockOver only
 * asks and takes none. WriteLockWithin repeats TryWriteLock while the answer is Held. LocksIn and
 * LocksOn both pass their lines through LockLine, which drops those for other files.
 */
#include "host/record_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace kestrum::host {

namespace {

// Offsets count from the start of the file (SEEK_SET), so the descriptor's current position plays
// no part.
struct flock Range(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    range.l_pid = 0;  // OFD locks want it 0
    return range;
}

// dosemu2 holds the flock only across the lock change itself, so a short
// wait for it is all there is; it is never waited on without end.
bool Bracket(int fd) {
    // 2000 tries with a 50 microsecond pause make at least 100 ms in all before giving up.
    for (int tries = 0; tries < 2000; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // Set again because the last try may have ended in EINTR or the sleep may have changed errno;
    // TryWriteLock tells Held from Failed by this value.
    errno = EWOULDBLOCK;
    return false;
}

void Unbracket(int fd) {
    // TryWriteLock reads the errno of its fcntl after this call, so the unlock must not overwrite
    // it.
    const int saved = errno;
    ::flock(fd, LOCK_UN);
    errno = saved;
}

}  // namespace

LockResult TryWriteLock(int fd, off_t start, off_t length) {
    if (!Bracket(fd)) return errno == EWOULDBLOCK ? LockResult::Held : LockResult::Failed;
    struct flock range = Range(F_WRLCK, start, length);
    int rc = 0;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (rc != 0 && errno == EINTR);
    Unbracket(fd);
    if (rc == 0) return LockResult::Taken;
    return errno == EAGAIN || errno == EACCES ? LockResult::Held : LockResult::Failed;
}

bool Unlock(int fd, off_t start, off_t length) {
    // The bracket is waited for briefly; a lock not let go would hold a
    // node off the record until the file is closed, which lets go of it.
    const bool bracketed = Bracket(fd);
    struct flock range = Range(F_UNLCK, start, length);
    int rc = 0;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (rc != 0 && errno == EINTR);
    if (bracketed) Unbracket(fd);
    return rc == 0;
}

std::optional<LockSeen> LockOver(int fd, off_t start, off_t length) {
    struct flock range = Range(F_WRLCK, start, length);
    // The probe is a write lock because that conflicts with read locks too. The kernel overwrites
    // `range` with the lock it finds, or sets F_UNLCK when nothing conflicts. A failed call also
    // gives nothing, so an empty result does not prove the range free.
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type == F_UNLCK) return std::nullopt;
    return LockSeen{range.l_type, range.l_start, range.l_len, range.l_pid};
}

LockResult WriteLockWithin(int fd, off_t start, off_t length, const LockWait& wait) {
    const auto until = wait.now() + wait.budget;
    for (;;) {
        const LockResult result = TryWriteLock(fd, start, length);
        // The clock is checked after the attempt, so even a budget of zero gets one try.
        if (result != LockResult::Held || wait.now() >= until) return result;
        if (wait.sleep) {
            wait.sleep(wait.pause);
        } else {
            std::this_thread::sleep_for(wait.pause);
        }
    }
}


namespace {

// "fd:01:1234": major and minor in hex, the inode in decimal.
bool SameFile(const std::string& id, unsigned long long device, unsigned long long inode) {
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned long long ino = 0;
    if (std::sscanf(id.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3) return false;
    // Inode numbers repeat across devices, so all three parts must match: "fd:01:1234" is major
    // 253, minor 1, inode 1234.
    return ino == inode && major == ::major(device) && minor == ::minor(device);
}

std::optional<HeldLock> LockLine(const std::string& line, unsigned long long device, unsigned long long inode) {
    std::istringstream words(line);
    std::string number, kind, mode, access, pid, id, start, end;
    if (!(words >> number >> kind)) return std::nullopt;
    if (kind == "->") return std::nullopt;
    if (!(words >> mode >> access >> pid >> id >> start >> end) || !SameFile(id, device, inode)) return std::nullopt;
    HeldLock lock;
    lock.kind = kind;
    lock.write = access == "WRITE";
    lock.pid = std::atoll(pid.c_str());
    lock.start = std::atoll(start.c_str());
    // The end is inclusive: 5080 to 6095 covers 1016 bytes.
    lock.end = end == "EOF" ? -1 : std::atoll(end.c_str());
    return lock;
}

}  // namespace

std::vector<HeldLock> LocksIn(const std::string& procLocks, unsigned long long device, unsigned long long inode) {
    std::vector<HeldLock> locks;
    std::istringstream lines(procLocks);
    for (std::string line; std::getline(lines, line);) {
        if (auto lock = LockLine(line, device, inode)) locks.push_back(*lock);
    }
    return locks;
}

std::vector<HeldLock> LocksOn(const std::string& hostPath) {
    std::vector<HeldLock> locks;
    struct stat st {};
    // The kernel's list names files by device and inode, not by path.
    if (::stat(hostPath.c_str(), &st) != 0) return locks;
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        if (auto lock = LockLine(line, st.st_dev, st.st_ino)) locks.push_back(*lock);
    }
    return locks;
}

}  // namespace kestrum::host
