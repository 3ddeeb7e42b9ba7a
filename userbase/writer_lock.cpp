/*
 * Takes an exclusive flock on a file beside the user base and keeps it for as long as a WriterLock
 * lives. Take opens the file, checks what it opened, then polls for the lock until the deadline or
 * a termination request. On success the descriptor passes to the returned object, whose destructor
 * closes it; on failure the reason is left in `problem`.
 */
#include "userbase/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "host/dos_error.h"
#include "host/error_words.h"

namespace kestrum::userbase {

namespace {

std::string InWords(int err) { return host::DosFailureInWords(host::DosErrorFromErrno(err), err); }

}  // namespace

std::optional<WriterLock> WriterLock::Take(Kestrum& k, std::string& problem, int waitMs) {
    const std::string name = k.ra.userBase + kWriterLockFile;
    const std::string path = k.con.hostPath(name);
    if (path.empty()) {
        problem = name + " cannot be made: its drive has no folder on this host";
        return std::nullopt;
    }
    // Made when missing; opened without waiting on a FIFO and never through
    // a link planted at the name.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    // On a local file system flock needs no write access, so a lock file that may only be read
    // still serves. Without O_CREAT it must already exist.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = name + " (the lock that keeps two KESTRUMs from writing at once) cannot be opened: " + InWords(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = name + " (the lock that keeps two KESTRUMs from writing at once) is not a regular file";
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // The first try comes before the deadline is looked at, so a waitMs of 0 still gets one
        // attempt.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return WriterLock(fd);
        // Saved at once, since close may change errno before the message is built.
        const int err = errno;
        if (err != EWOULDBLOCK && err != EINTR) {
            ::close(fd);
            problem = name + " cannot be locked: " + InWords(err);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline || k.backend.terminationRequested()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
    problem = "another KESTRUM is changing this user base (it holds " + name + ")";
    return std::nullopt;
}

WriterLock::~WriterLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
}

// The -1 left in `other` keeps its destructor from closing the descriptor, which would drop the
// lock just handed over.
WriterLock::WriterLock(WriterLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

}  // namespace kestrum::userbase
