#include "host/record_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace kestrum::host {

namespace {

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
    for (int tries = 0; tries < 2000; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    errno = EWOULDBLOCK;
    return false;
}

void Unbracket(int fd) {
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
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type == F_UNLCK) return std::nullopt;
    return LockSeen{range.l_type, range.l_start, range.l_len, range.l_pid};
}

LockResult WriteLockWithin(int fd, off_t start, off_t length, const LockWait& wait) {
    const auto until = wait.now() + wait.budget;
    for (;;) {
        const LockResult result = TryWriteLock(fd, start, length);
        if (result != LockResult::Held || wait.now() >= until) return result;
        if (wait.sleep) {
            wait.sleep(wait.pause);
        } else {
            std::this_thread::sleep_for(wait.pause);
        }
    }
}

}  // namespace kestrum::host
