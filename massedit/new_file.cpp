/*
 * Writes a replacement file beside the old one and hashes its bytes on the way. The constructor
 * opens the .NEW file, write() hashes and buffers, finish() flushes, syncs and closes, and
 * putInPlace() renames; finish() must have returned true before putInPlace(), which does not look
 * at ok_ itself. A failed step turns ok_ false for good and later disk writes are skipped, so
 * testing finish() is enough. FileHash runs the same hash over a file already on disk.
 */
#include "massedit/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "host/descriptor.h"
#include "host/file_io.h"

namespace kestrum::massedit {

namespace {
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;
}  // namespace

struct StreamingHash::Xxh3 {
    XXH3_state_t state;
};

StreamingHash::StreamingHash(HashKind kind) : kind_(kind), fnv_(kFnvStart) {
    if (kind_ == HashKind::Xxh3) {
        // The library state exists for Xxh3 alone; with Fnv1a the pointer stays null, so add() and
        // value() test kind_ before they use it.
        xxh3_ = std::make_unique<Xxh3>();
        XXH3_64bits_reset(&xxh3_->state);
    }
}

StreamingHash::~StreamingHash() = default;

void StreamingHash::add(const std::uint8_t* bytes, std::size_t n) {
    if (kind_ == HashKind::Xxh3) {
        XXH3_64bits_update(&xxh3_->state, bytes, n);
        return;
    }
    // FNV-1a xors first and multiplies second, wrapping modulo 2^64; the other order gives
    // different hashes.
    for (std::size_t i = 0; i < n; ++i) fnv_ = (fnv_ ^ bytes[i]) * 0x100000001b3ULL;
}

std::uint64_t StreamingHash::value() const {
    return kind_ == HashKind::Xxh3 ? XXH3_64bits_digest(&xxh3_->state) : fnv_;
}

std::uint64_t HashOfNothing() { return StreamingHash().value(); }

NewFile::NewFile(const std::string& replacing) : replacing_(replacing), path_(replacing + ".NEW") {
    ::unlink(path_.c_str());
    struct stat old {};
    const bool had = ::stat(replacing.c_str(), &old) == 0;
    // O_EXCL makes the open fail if the name has come back since the unlink, so nothing already
    // there is written into.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, had ? old.st_mode & 07777 : 0644);
    // The umask cuts the mode given to open, and a change of owner can clear the set-id bits, so
    // the mode is set again after the owner.
    if (fd_ >= 0 && had) {
        // Only root can give a file away: for anyone else the new file is
        // the writer's, with the old one's mode.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) errno = 0;
        ::fchmod(fd_, old.st_mode & 07777);
    }
    ok_ = fd_ >= 0;
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    // One never put in place (a failure, a signal between files) is not
    // left beside the old.
    if (!placed_) ::unlink(path_.c_str());
}

namespace {
constexpr std::size_t kBuffer = std::size_t{1} << 20;
}  // namespace

void NewFile::write(const std::uint8_t* bytes, std::size_t n) {
    hash_.add(bytes, n);
    size_ += static_cast<long long>(n);
    if (buffer_.capacity() < kBuffer) buffer_.reserve(kBuffer);
    // Flushing first keeps the bytes in order and the buffer within its megabyte: with 1,000,000
    // bytes held, 100,000 more would pass 1,048,576. A piece of a megabyte or more then goes
    // straight to disk.
    if (buffer_.size() + n > kBuffer) flush();
    if (n >= kBuffer) {
        ok_ = ok_ && host::WriteFully(fd_, bytes, n);
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + n);
}

void NewFile::flush() {
    ok_ = ok_ && host::WriteFully(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
}

bool NewFile::finish() {
    flush();
    ok_ = ok_ && ::fsync(fd_) == 0;
    const bool closed = fd_ < 0 || ::close(fd_) == 0;
    // Forgotten even when the close failed, so the destructor cannot close a descriptor number
    // that may since belong to another file.
    fd_ = -1;
    ok_ = ok_ && closed;
    return ok_;
}

bool NewFile::putInPlace() {
    // Both names are in one folder, so the rename swaps the file in one step: a reader opens the
    // old one or the new one whole.
    if (::rename(path_.c_str(), replacing_.c_str()) != 0) return false;
    placed_ = true;
    host::SyncFolderOf(replacing_);
    return true;
}

void NewFile::discard() { ::unlink(path_.c_str()); }

std::uint64_t FileHash(const std::string& hostPath, long long& size, bool& readable, HashKind kind) {
    size = 0;
    const host::Descriptor fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    readable = fd.get() >= 0;
    if (!readable) return 0;
    StreamingHash hash(kind);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        // A read cut short by a signal is tried again; any other error gives 0, which callers tell
        // from a real hash by `readable`.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            readable = false;
            return 0;
        }
        if (got == 0) break;
        hash.add(buffer.data(), static_cast<std::size_t>(got));
        size += got;
    }
    return hash.value();
}

}  // namespace kestrum::massedit
