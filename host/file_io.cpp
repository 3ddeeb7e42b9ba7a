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

const std::uint8_t* SequentialReader::next(std::size_t n) {
    if (buffer_.size() - at_ < n) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ = 0;
        const std::size_t want = std::max(n, chunk_);
        while (buffer_.size() < want) {
            const std::size_t had = buffer_.size();
            buffer_.resize(want);
            const ssize_t got = ::read(fd_, buffer_.data() + had, want - had);
            buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failed_ = true;
            if (got <= 0) break;
        }
        if (buffer_.size() < n) return nullptr;
    }
    const std::uint8_t* bytes = buffer_.data() + at_;
    at_ += n;
    return bytes;
}

void SyncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace kestrum::host
