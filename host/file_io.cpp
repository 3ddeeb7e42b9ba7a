/*
 * Repeats system reads and writes until the whole count is done, the file ends or an error comes.
 * SequentialReader serves next() from one buffer: makeRoom moves the unread bytes to the front,
 * then fill adds to them from the file. makeRoom has to come first, since fill reads only into the
 * room left.
 */
#include "host/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kestrum::host {

bool ReadFullyAt(int fd, std::uint8_t* into, std::size_t n, off_t at) {
    std::size_t have = 0;
    while (have < n) {
        const ssize_t got = ::pread(fd, into + have, n - have, at + static_cast<off_t>(have));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before `n` bytes; read sets no errno for that.
        if (got <= 0) return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteFully(int fd, const std::uint8_t* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void SequentialReader::makeRoom(std::size_t n) {
    const std::size_t wanted = std::max(n, chunk_);
    // A piece larger than the chunk sets the size: chunk 3 and n 8 give 8 bytes.
    if (capacity_ < wanted) {
        auto bigger = std::make_unique<std::uint8_t[]>(wanted);
        std::copy(buffer_.get() + at_, buffer_.get() + have_, bigger.get());
        buffer_ = std::move(bigger);
        capacity_ = wanted;
    } else {
        std::copy(buffer_.get() + at_, buffer_.get() + have_, buffer_.get());
    }
    have_ -= at_;
    at_ = 0;
}

bool SequentialReader::fill() {
    ssize_t got = 0;
    do {
        got = ::read(fd_, buffer_.get() + have_, capacity_ - have_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) failed_ = true;
    if (got <= 0) return false;
    // The tee gets bytes as they are read, not as they are handed out, which is why drain may drop
    // buffered ones.
    if (tee_) tee_(buffer_.get() + have_, static_cast<std::size_t>(got));
    have_ += static_cast<std::size_t>(got);
    return true;
}

const std::uint8_t* SequentialReader::next(std::size_t n) {
    if (have_ - at_ < n) {
        makeRoom(n);
        while (have_ < capacity_ && fill()) {
        }
        // makeRoom has set at_ to 0, so have_ alone counts the unread bytes.
        if (have_ < n) return nullptr;
    }
    const std::uint8_t* bytes = buffer_.get() + at_;
    at_ += n;
    return bytes;
}

bool SequentialReader::drain() {
    do {
        at_ = have_ = 0;
        // Needed when next() was never called: without a buffer, fill would ask for zero bytes and
        // take the answer for the file's end.
        makeRoom(chunk_);
    } while (fill());
    return !failed_;
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "a/b/f" gives "a/b", "/f" gives "/" and "f" gives ".".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace kestrum::host
