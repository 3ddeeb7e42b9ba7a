#include "lib/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <new>

#include "console/text.h"
#include "host/dos_error.h"
#include "host/mapped_copy.h"
#include "host/open_file.h"

namespace kestrum::lib {

namespace {

constexpr FileError kOk = 0;
constexpr FileError kPathNotFound = 3;
constexpr FileError kTooManyOpen = 4;
constexpr FileError kAccessDenied = 5;
constexpr FileError kInvalidHandle = 6;
constexpr FileError kInvalidAccess = 12;    // DOS "invalid access code"
constexpr FileError kInvalidFunction = 1;   // DOS answer to a seek origin above 2
constexpr FileError kEndOfData = 255;
constexpr FileError kLibraryFailure = -1;

constexpr std::uint8_t kRead = 0;
constexpr std::uint8_t kWrite = 1;
constexpr std::uint8_t kReadWrite = 2;

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;
constexpr std::uint8_t kControlZ = 26;

FileError ErrorFromErrno(int err) { return static_cast<FileError>(host::DosErrorFromErrno(err)); }

// ENOENT means "file not found" only when the folder it should be in exists;
// otherwise DOS says "path not found".
FileError OpenFailure(int err, const std::string& hostPath) {
    if (err != ENOENT) return ErrorFromErrno(err);
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ErrorFromErrno(err);
    const std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    return ErrorFromErrno(err);
}

FileError WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) return ErrorFromErrno(ENOSPC);
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return kOk;
}

FileError SeekSystem(int fd, std::int32_t offset, std::int16_t origin) {
    int whence;
    switch (origin & 0xFF) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return kInvalidFunction;
    }
    return ::lseek(fd, offset, whence) < 0 ? ErrorFromErrno(errno) : kOk;
}

// A slot is found by the low byte of its handle, so the descriptor's low byte
// must be nonzero (0 marks a free slot), unique among the open slots, and the
// number must fit the 16-bit handle. Descriptors rarely come out otherwise;
// when one does, a duplicate at a higher number replaces it.
bool UsableDescriptor(int fd, const std::array<FileSlot, kSlotCount>& slots) {
    if (fd <= 0 || fd > INT16_MAX || (fd & 0xFF) == 0) return false;
    for (const FileSlot& s : slots) {
        if (s.handle == (fd & 0xFF)) return false;
    }
    return true;
}

int MakeUsable(int fd, const std::array<FileSlot, kSlotCount>& slots) {
    while (fd >= 0 && fd <= INT16_MAX && !UsableDescriptor(fd, slots)) {
        const int higher = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
        ::close(fd);
        fd = higher;
    }
    if (fd > INT16_MAX) {
        ::close(fd);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

// Files made here never follow a symlink at their name; existing files are
// opened wherever their name leads.
int OpenDescriptor(const std::string& hostPath, int flags, bool temporary) {
    if (temporary) return host::CreateTemporary(hostPath);
    if ((flags & O_CREAT) != 0) return host::OpenNoFollow(hostPath, flags, 0644);
    return host::OpenExisting(hostPath, flags);
}

// A user file large enough for a mass change to be worth it is mapped; a
// file that cannot be is written with pwrite alone.
constexpr std::size_t kMapAtLeast = kCacheSize;

void MapForWriting(FileSlot& slot, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) < kMapAtLeast) return;
    // Populated at once: a write fault on every page the change reaches
    // would cost more than the stores.
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_POPULATE, slot.descriptor, 0);
    if (map == MAP_FAILED) return;
    host::HoldMappedCopyGuard();
    slot.map = static_cast<std::uint8_t*>(map);
    slot.mapLength = static_cast<std::size_t>(st.st_size);
}

// What a write(2) does to the times, once for all the stores since the
// last time: the backups and the BBS judge the file by them. A failure
// leaves the bytes written; only the times are behind.
void MoveTimesIfStored(FileSlot& slot) {
    if (!slot.mapStored) return;
    ::futimens(slot.descriptor, nullptr);
    slot.mapStored = false;
}

void Unmap(FileSlot& slot) {
    if (slot.map == nullptr) return;
    MoveTimesIfStored(slot);
    ::munmap(slot.map, slot.mapLength);
    host::ReleaseMappedCopyGuard();
    slot.map = nullptr;
    slot.mapLength = 0;
}

}  // namespace

FileTable::FileTable(const host::DosPaths& paths) : paths_(paths) {}

FileTable::Attempt::Attempt(FileTable& table, const char* operation, Handle handle, const FileError& err,
                            const std::string* name)
    : table_(table), operation_(operation), handle_(handle), err_(err), name_(name) {
    table_.lastFailure_.reset();
}

// Read at the end of the operation, before any later call can change errno.
FileTable::Attempt::~Attempt() {
    // An open (handle 0 here) that worked ends the story of a failed one
    // that left the same number.
    auto& failedOpen = table_.failedOpen_;
    if (err_ == kOk && handle_ == 0 && failedOpen && table_.find(failedOpen->handle) != nullptr) failedOpen.reset();
    if (err_ == kOk || err_ == kEndOfData) return;
    FileFailure failure{operation_, {}, {}, errno};
    if (name_ != nullptr && !name_->empty()) {
        failure.name = *name_;
        failure.hostPath = table_.paths_.map(*name_).hostPath;
    } else if (const FileSlot* slot = table_.find(handle_)) {
        failure.name = slot->name;
        failure.hostPath = slot->hostPath;
    } else if (err_ == kInvalidHandle && failedOpen && failedOpen->handle == handle_) {
        // The handle holds the error number of an open whose failure went
        // unchecked: that open is what failed, and it names the file.
        table_.lastFailure_ = failedOpen->failure;
        return;
    }
    // A name relative to the working folder is shown where it is.
    std::error_code ignored;
    if (!failure.hostPath.empty()) failure.hostPath = std::filesystem::absolute(failure.hostPath, ignored).string();
    // A refusal the table makes itself (no slot, a bad handle, a drive with
    // no folder, a write past the end of a file cut short) sets no errno.
    if (err_ == kInvalidHandle || err_ == kLibraryFailure || err_ == kInvalidAccess || err_ == kInvalidFunction ||
        err_ == kFileCutShort || (name_ != nullptr && failure.hostPath.empty())) {
        failure.systemError = 0;
    }
    // An open leaves its error number in the handle.
    if (handle_ == 0 && name_ != nullptr && !name_->empty()) {
        failedOpen = FailedOpen{static_cast<Handle>(err_), failure};
    }
    table_.lastFailure_ = std::move(failure);
}

FileTable::~FileTable() {
    for (FileSlot& slot : slots_) {
        if (slot.handle == 0) continue;
        FileError ignored = 0;
        FCLOSE(static_cast<Handle>(slot.descriptor), ignored);
    }
}

FileSlot* FileTable::find(Handle handle) {
    const auto low = static_cast<std::uint8_t>(handle & 0xFF);
    if (low == 0) return nullptr;
    for (FileSlot& slot : slots_) {
        // The low byte finds the slot; a number with other high bits is not
        // the handle this slot was opened as.
        if (slot.handle == low) return slot.descriptor == handle ? &slot : nullptr;
    }
    return nullptr;
}

// A write slot's count is its free room and its buffer holds bytes on
// their way out: nothing there to hand out.
FileSlot* FileTable::readableSlot(Handle handle, FileError& err) {
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
    } else if (slot->mode == kWrite) {
        err = kAccessDenied;
        slot = nullptr;
    }
    return slot;
}

FileSlot* FileTable::freeSlot() {
    for (FileSlot& slot : slots_) {
        if (slot.handle == 0) return &slot;
    }
    return nullptr;
}

void FileTable::openInto(const std::string& name, const OpenRequest& request, Handle& handle, FileError& err) {
    auto fail = [&](FileError e) {
        handle = e;
        err = e;
    };
    FileSlot* slot = freeSlot();
    if (slot == nullptr) return fail(request.noSlot);

    const host::MappedPath mapped = paths_.map(name);
    if (!mapped.ok()) return fail(kPathNotFound);

    int fd = OpenDescriptor(mapped.hostPath, request.flags, request.temporary);
    if (fd >= 0) fd = MakeUsable(fd, slots_);
    if (fd < 0) return fail(OpenFailure(errno, mapped.hostPath));

    struct stat st {};
    const std::size_t bufferSize = request.slotMode == kWrite ? kBufferSize : kCacheSize;
    SlotBuffer buffer(new (std::align_val_t{kBufferAlignment}, std::nothrow) std::uint8_t[bufferSize]);
    if (!buffer || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(kLibraryFailure);
    }
    slot->handle = static_cast<std::uint8_t>(fd & 0xFF);
    slot->descriptor = fd;
    slot->mode = request.slotMode;
    slot->buffer = std::move(buffer);
    slot->count = 0;
    slot->next = 0;
    slot->position = 0;
    slot->cacheStart = 0;
    slot->cacheLength = 0;
    slot->cacheAtEnd = false;
    slot->name = name;
    slot->hostPath = mapped.hostPath;
    if (request.slotMode == kReadWrite) MapForWriting(*slot, st);
    slot->device = static_cast<std::uint64_t>(st.st_dev);
    slot->inode = static_cast<std::uint64_t>(st.st_ino);
    slot->sizeKnown = static_cast<std::int64_t>(st.st_size);
    handle = static_cast<Handle>(fd);
    err = kOk;
}

void FileTable::FOPEN(const std::string& name, std::int16_t mode, Handle& handle, FileError& err) {
    Attempt attempt(*this, "Opening", 0, err, &name);
    int flags;
    const auto access = static_cast<std::uint8_t>(mode & 0xFF);
    switch (access) {
        case kRead: flags = O_RDONLY; break;
        case kWrite: flags = O_WRONLY; break;
        case kReadWrite: flags = O_RDWR; break;
        default:
            handle = kInvalidAccess;
            err = kInvalidAccess;
            return;
    }
    openInto(name, {flags, access, kTooManyOpen}, handle, err);
}

void FileTable::FCREATE(const std::string& name, Handle& handle, FileError& err) {
    Attempt attempt(*this, "Creating", 0, err, &name);
    openInto(name, {O_WRONLY | O_CREAT | O_TRUNC, kWrite, kLibraryFailure}, handle, err);
}

void FileTable::FCREATETEMP(const std::string& name, Handle& handle, FileError& err) {
    Attempt attempt(*this, "Creating", 0, err, &name);
    openInto(name, {O_WRONLY, kWrite, kLibraryFailure, true}, handle, err);
}

// A handle the library did not open (a stale one, or an error number left in
// a handle variable by a failed open) names no file here: acting on it would
// reach the program's own standard streams or another open file's
// descriptor. Every operation refuses it as an invalid handle.

void FileTable::FCLOSE(Handle handle, FileError& err) {
    std::string closing;  // the slot's name outlives the slot for the failure
    Attempt attempt(*this, "Closing", handle, err, &closing);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    closing = slot->name;
    Unmap(*slot);
    // A failure to write the last bytes is not reported: the close is.
    if (slot->mode == kWrite) WriteAll(handle, slot->buffer.get(), slot->next);
    *slot = FileSlot{};
    err = ::close(handle) == 0 ? kOk : ErrorFromErrno(errno);
}

// ---- seeking -----------------------------------------------------------------

void FileTable::seekWriteSlot(Handle handle, FileSlot& slot, std::int32_t offset, std::int16_t origin, FileError& err) {
    if (slot.next > 0) {
        err = WriteAll(handle, slot.buffer.get(), slot.next);
        if (err != kOk) return;
    }
    slot.count = kBufferSize;
    slot.next = 0;
    err = SeekSystem(handle, offset, origin);
}

// Only the logical position moves: the cache stays for the reads after it.
// What a failed seek leaves is what a plain buffered reader would: the
// read-ahead given back, the position where the system's was.
void FileTable::seekReadSlot(FileSlot& slot, std::int32_t offset, std::int16_t origin, FileError& err) {
    const std::int64_t systemPosition = slot.position + slot.count;
    slot.count = 0;
    std::int64_t target;
    switch (origin & 0xFF) {
        case 0: target = offset; break;
        case 1: target = slot.position + offset; break;
        case 2: {
            struct stat st {};
            if (::fstat(slot.descriptor, &st) != 0) {
                slot.position = systemPosition;
                err = ErrorFromErrno(errno);
                return;
            }
            target = st.st_size + offset;
            break;
        }
        default:
            slot.position = systemPosition;
            err = kInvalidFunction;
            return;
    }
    if (target < 0) {
        slot.position = systemPosition;
        err = ErrorFromErrno(EINVAL);
        return;
    }
    slot.position = target;
    err = kOk;
}

void FileTable::FSEEK(Handle handle, std::int32_t offset, std::int16_t origin, FileError& err) {
    Attempt attempt(*this, "Seeking in", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode == kWrite) return seekWriteSlot(handle, *slot, offset, origin, err);
    seekReadSlot(*slot, offset, origin, err);
}

void FileTable::FSIZE(Handle handle, std::int32_t& size, FileError& err) {
    Attempt attempt(*this, "Reading the size of", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode != kWrite) {
        struct stat st {};
        if (::fstat(handle, &st) != 0) {
            err = ErrorFromErrno(errno);
            return;
        }
        size = static_cast<std::int32_t>(st.st_size);
        err = kOk;
        return;
    }
    // A created file's size leaves out the bytes still in its buffer.
    const off_t here = ::lseek(handle, 0, SEEK_CUR);
    if (here < 0) {
        err = ErrorFromErrno(errno);
        return;
    }
    const off_t end = ::lseek(handle, 0, SEEK_END);
    if (end < 0) {
        err = ErrorFromErrno(errno);
        return;
    }
    size = static_cast<std::int32_t>(end);
    err = ::lseek(handle, here, SEEK_SET) < 0 ? ErrorFromErrno(errno) : kOk;
}

// ---- the read cache ----------------------------------------------------------

namespace {

// A record's fields are read in no fixed order (a scan reads a field, then
// the name before it): a fill starts a little before the byte wanted, so
// the same record's earlier fields come with it.
std::int64_t CacheStartFor(std::int64_t position) {
    return std::max<std::int64_t>(0, position - static_cast<std::int64_t>(kBufferSize));
}

}  // namespace

FileError FileTable::fillCache(FileSlot& slot, std::int64_t from) {
    slot.cacheStart = from;
    slot.cacheLength = 0;
    slot.cacheAtEnd = false;
    while (slot.cacheLength < kCacheSize) {
        const ssize_t n = ::pread(slot.descriptor, slot.buffer.get() + slot.cacheLength, kCacheSize - slot.cacheLength,
                                  static_cast<off_t>(from + static_cast<std::int64_t>(slot.cacheLength)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) {
            slot.cacheAtEnd = true;
            break;
        }
        slot.cacheLength += static_cast<std::size_t>(n);
    }
    return kOk;
}

FileError FileTable::widenWindow(FileSlot& slot) {
    const std::int64_t cacheEnd = slot.cacheStart + static_cast<std::int64_t>(slot.cacheLength);
    const bool covered = slot.cacheStart <= slot.position && slot.position < cacheEnd;
    if (covered && slot.position + static_cast<std::int64_t>(kBufferSize) <= cacheEnd) {
        slot.count = kBufferSize;
        return kOk;
    }
    if (covered && slot.cacheAtEnd) {
        slot.count = static_cast<std::uint16_t>(cacheEnd - slot.position);
        return kOk;
    }
    // At the cached end of the file the file is asked again, as a plain
    // reader would: it may have grown since.
    const FileError e = fillCache(slot, CacheStartFor(slot.position));
    const std::int64_t filledEnd = slot.cacheStart + static_cast<std::int64_t>(slot.cacheLength);
    slot.count = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(filledEnd - slot.position, 0, static_cast<std::int64_t>(kBufferSize)));
    return e;
}

void FileTable::FGETCHR(Handle handle, std::int16_t& value, FileError& err) {
    Attempt attempt(*this, "Reading", handle, err);
    FileSlot* slot = readableSlot(handle, err);
    if (slot == nullptr) return;
    if (slot->count == 0) {
        const FileError e = widenWindow(*slot);
        if (e != kOk) {
            err = e;
            value = e;
            return;
        }
        if (slot->count == 0) {
            // The end of the file is not reported.
            value = 0;
            err = kOk;
            return;
        }
    }
    value = slot->buffer[static_cast<std::size_t>(slot->position - slot->cacheStart)];
    ++slot->position;
    --slot->count;
    err = kOk;
}

void FileTable::FREAD(Handle handle, std::uint8_t* into, std::int32_t size, std::int32_t& got, FileError& err) {
    Attempt attempt(*this, "Reading", handle, err);
    got = 0;
    FileSlot* slot = readableSlot(handle, err);
    if (slot == nullptr) return;
    slot->count = 0;
    err = kOk;
    std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0;
    while (wanted > 0) {
        const std::int64_t cacheEnd = slot->cacheStart + static_cast<std::int64_t>(slot->cacheLength);
        if (slot->cacheStart <= slot->position && slot->position < cacheEnd) {
            const std::size_t from = static_cast<std::size_t>(slot->position - slot->cacheStart);
            const std::size_t n = std::min(wanted, slot->cacheLength - from);
            std::memcpy(into + got, slot->buffer.get() + from, n);
            got += static_cast<std::int32_t>(n);
            slot->position += static_cast<std::int64_t>(n);
            wanted -= n;
            continue;
        }
        if (wanted >= kCacheSize) {
            // A block at least as large as the cache goes straight to the caller.
            const ssize_t n = ::pread(handle, into + got, wanted, static_cast<off_t>(slot->position));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = ErrorFromErrno(errno);
                return;
            }
            if (n == 0) return;
            got += static_cast<std::int32_t>(n);
            slot->position += n;
            wanted -= static_cast<std::size_t>(n);
            continue;
        }
        err = fillCache(*slot, CacheStartFor(slot->position));
        if (err != kOk || slot->cacheStart + static_cast<std::int64_t>(slot->cacheLength) <= slot->position) return;
    }
}

// ---- writing -----------------------------------------------------------------

void FileTable::updateCaches(const FileSlot& writer, std::int64_t at, const std::uint8_t* bytes, std::size_t size) {
    const std::int64_t end = at + static_cast<std::int64_t>(size);
    for (FileSlot& slot : slots_) {
        if (slot.handle == 0 || slot.mode == kWrite || slot.device != writer.device || slot.inode != writer.inode) continue;
        const std::int64_t cacheEnd = slot.cacheStart + static_cast<std::int64_t>(slot.cacheLength);
        const std::int64_t from = std::max(at, slot.cacheStart);
        const std::int64_t to = std::min(end, cacheEnd);
        if (from < to) {
            std::memcpy(slot.buffer.get() + (from - slot.cacheStart), bytes + (from - at),
                        static_cast<std::size_t>(to - from));
        }
        // The file grew past what the cache saw as its end.
        if (end > cacheEnd) slot.cacheAtEnd = false;
    }
}

FileError FileTable::writeInPlace(FileSlot& slot, std::int64_t at, const std::uint8_t* bytes, std::size_t size,
                                  std::size_t& written) {
    written = 0;
    // A write past the end of a file that another program cut short would
    // grow it back with zeros in between: the file's new end stands.
    struct stat st {};
    if (::fstat(slot.descriptor, &st) != 0) return ErrorFromErrno(errno);
    const auto now = static_cast<std::int64_t>(st.st_size);
    if (now < slot.sizeKnown && at + static_cast<std::int64_t>(size) > now) return kFileCutShort;
    slot.sizeKnown = std::max(slot.sizeKnown, now);
    FileError result = kOk;
    while (written < size) {
        const ssize_t n = ::pwrite(slot.descriptor, bytes + written, size - written,
                                   static_cast<off_t>(at + static_cast<std::int64_t>(written)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            result = ErrorFromErrno(n < 0 ? errno : ENOSPC);
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    slot.sizeKnown = std::max(slot.sizeKnown, at + static_cast<std::int64_t>(written));
    return result;
}

// A read-and-write handle writes where a plain buffered reader's system
// position is: the logical position after a seek, past the read-ahead
// otherwise.
FileError FileTable::writeAt(FileSlot& slot, const std::uint8_t* bytes, std::size_t size) {
    const std::int64_t at = slot.position + slot.count;
    slot.count = 0;
    std::size_t written = 0;
    FileError result = kOk;
    // Inside the mapping a store writes the file's page as pwrite would. A
    // store the file no longer reaches (cut short under the mapping since)
    // is tried as a write, which the file's new end refuses.
    if (slot.map != nullptr && at >= 0 && static_cast<std::size_t>(at) + size <= slot.mapLength) {
        // Set before the store: one cut short may still have landed bytes.
        slot.mapStored = true;
        if (host::CopyToMapping(slot.map + at, bytes, size)) written = size;
    }
    if (written < size) result = writeInPlace(slot, at, bytes, size, written);
    slot.position = at + static_cast<std::int64_t>(written);
    updateCaches(slot, at, bytes, written);
    return result;
}

void FileTable::FWRITE(Handle handle, const std::uint8_t* bytes, std::int32_t size, FileError& err) {
    Attempt attempt(*this, "Writing", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (slot->mode == kRead) {
        // The system refuses a write on a read-only descriptor; DOS calls
        // that access denied.
        errno = EACCES;
        err = kAccessDenied;
        return;
    }
    if (slot->mode == kReadWrite) {
        err = writeAt(*slot, bytes, length);
        return;
    }
    for (std::size_t done = 0; done < length;) {
        if (slot->count < 1) {
            err = WriteAll(handle, slot->buffer.get(), slot->next);
            if (err != kOk) return;
            slot->count = kBufferSize;
            slot->next = 0;
        }
        const std::size_t n = std::min<std::size_t>(slot->count, length - done);
        std::memcpy(slot->buffer.get() + slot->next, bytes + done, n);
        slot->next = static_cast<std::uint16_t>(slot->next + n);
        slot->count = static_cast<std::uint16_t>(slot->count - n);
        done += n;
    }
    err = kOk;
}

void FileTable::FPEEK(Handle handle, std::int64_t offset, std::uint8_t* into, std::int32_t size, std::int32_t& got,
                      FileError& err) {
    Attempt attempt(*this, "Reading", handle, err);
    got = 0;
    FileSlot* slot = readableSlot(handle, err);
    if (slot == nullptr) return;
    err = kOk;
    if (offset < 0) {
        errno = EINVAL;
        err = ErrorFromErrno(EINVAL);
        return;
    }
    const std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (slot->map != nullptr && static_cast<std::size_t>(offset) + wanted <= slot->mapLength &&
        host::CopyFromMapping(into, slot->map + offset, wanted)) {
        got = static_cast<std::int32_t>(wanted);
        return;
    }
    // Not mapped, or no longer there: the file says what it holds.
    while (static_cast<std::size_t>(got) < wanted) {
        const ssize_t n = ::pread(slot->descriptor, into + got, wanted - static_cast<std::size_t>(got),
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = ErrorFromErrno(errno);
            return;
        }
        if (n == 0) return;
        got += static_cast<std::int32_t>(n);
    }
}

void FileTable::FEXCHANGE(Handle handle, std::int64_t offset, std::uint8_t& expected, std::uint8_t desired,
                          FileError& err) {
    Attempt attempt(*this, "Writing", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode != kReadWrite) {
        errno = EACCES;
        err = kAccessDenied;
        return;
    }
    err = kOk;
    if (offset < 0) {
        errno = EINVAL;
        err = ErrorFromErrno(EINVAL);
        return;
    }
    if (slot->map != nullptr && static_cast<std::size_t>(offset) < slot->mapLength) {
        slot->mapStored = true;
        bool stored = false;
        if (host::ExchangeInMapping(slot->map + offset, expected, desired, stored)) {
            if (stored) updateCaches(*slot, offset, &desired, 1);
            return;
        }
    }
    std::uint8_t now = 0;
    ssize_t n = 0;
    do {
        n = ::pread(slot->descriptor, &now, 1, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        err = ErrorFromErrno(errno);
        return;
    }
    // No byte there to exchange: the file ends before it.
    if (n == 0) {
        err = kFileCutShort;
        return;
    }
    if (now != expected) {
        expected = now;
        return;
    }
    std::size_t written = 0;
    err = writeInPlace(*slot, offset, &desired, 1, written);
    updateCaches(*slot, offset, &desired, written);
}

void FileTable::FSYNCRANGE(Handle handle, std::int64_t offset, std::int64_t size, FileError& err) {
    Attempt attempt(*this, "Writing", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode != kReadWrite || offset < 0 || size < 0) {
        errno = EINVAL;
        err = ErrorFromErrno(EINVAL);
        return;
    }
    err = kOk;
    const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    const std::int64_t from = offset / page * page;
    const std::int64_t to = std::min<std::int64_t>(offset + size, static_cast<std::int64_t>(slot->mapLength));
    if (slot->map != nullptr && from < to) {
        if (::msync(slot->map + from, static_cast<std::size_t>(to - from), MS_SYNC) != 0) {
            err = ErrorFromErrno(errno);
            return;
        }
        // Bytes past the mapping went with pwrite.
        if (offset + size <= static_cast<std::int64_t>(slot->mapLength)) return;
    }
    int rc = 0;
    do {
        rc = ::fdatasync(slot->descriptor);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) err = ErrorFromErrno(errno);
}

void FileTable::FPUTCHR(Handle handle, std::int16_t value, FileError& err) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    FWRITE(handle, &byte, 1, err);
}

void FileTable::FPUTPAIR(Handle handle, std::uint8_t low, std::uint8_t high, FileError& err) {
    const std::uint8_t pair[2] = {low, high};
    FWRITE(handle, pair, 2, err);
}

// Lines longer than a text value holds keep their first 80 characters; the
// rest of the line is read and dropped, so the next call starts on the next
// line. (The environment listing read at start-up can hold such lines; a
// piece of one taken for a line of its own would be worse than a cut value.)
// Zero bytes are dropped, as from every text value.
void FileTable::FGETSTR(Handle handle, std::string& line, FileError& err) {
    Attempt attempt(*this, "Reading", handle, err);
    line.clear();
    FileSlot* slot = readableSlot(handle, err);  // handle 0 never has a slot
    if (slot == nullptr) return;
    // The window: the bytes of the read-ahead not yet handed out.
    auto pending = [&] {
        const auto* first = slot->buffer.get() + (slot->position - slot->cacheStart);
        return std::string_view(reinterpret_cast<const char*>(first), slot->count);
    };
    auto take = [&](std::size_t n) {
        slot->position += static_cast<std::int64_t>(n);
        slot->count = static_cast<std::uint16_t>(slot->count - n);
    };
    bool partOfLineTaken = false;  // a full window of this line was already dropped

    for (;;) {
        // A read failure is not reported: what the window holds is used.
        if (slot->count < kBufferSize) widenWindow(*slot);
        const std::size_t cr = pending().find(static_cast<char>(kCR));
        if (cr != std::string_view::npos) {
            text::Append(line, pending().substr(0, cr));
            take(cr + 1);
            // The CR was the last byte of the window: its LF, if any, is
            // still in the file.
            if (slot->count == 0) widenWindow(*slot);
            if (slot->count > 0 && pending().front() == static_cast<char>(kLF)) take(1);
            err = kOk;
            return;
        }
        if (slot->count == kBufferSize) {
            // A full window without a CR: part of an overlong line.
            text::Append(line, pending());
            take(slot->count);
            partOfLineTaken = true;
            continue;
        }
        // The last line of the file, without a line end.
        std::string_view rest = pending();
        take(slot->count);
        if (!rest.empty() && static_cast<std::uint8_t>(rest.back()) == kControlZ) rest.remove_suffix(1);
        if (rest.empty() && !partOfLineTaken) {
            err = kEndOfData;
            return;
        }
        text::Append(line, rest);
        err = kOk;
        return;
    }
}

void FileTable::fflush(Handle handle, FileError& err) {
    Attempt attempt(*this, "Writing", handle, err);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode == kWrite) {
        seekWriteSlot(handle, *slot, 0, 1, err);
    } else {
        // The read-ahead is given back, and the cache too: after a flush the
        // next read sees what any other program wrote meanwhile.
        slot->count = 0;
        slot->cacheLength = 0;
        slot->cacheAtEnd = false;
        err = ::lseek(handle, static_cast<off_t>(slot->position), SEEK_SET) < 0 ? ErrorFromErrno(errno) : kOk;
    }
    // A handle opened for reading alone wrote nothing to make safe.
    if (err != kOk || slot->mode == kRead) return;
    // DOS brings the directory entry up to date by closing a duplicate handle;
    // on this host the size is always current, the times once the stores
    // through a mapping have moved them, and what makes the data safe is
    // fsync on the descriptor itself.
    MoveTimesIfStored(*slot);
    err = ::fsync(handle) == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace kestrum::lib
