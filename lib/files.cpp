#include "lib/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "console/text.h"
#include "host/dos_error.h"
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

ssize_t ReadSome(int fd, std::uint8_t* into, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return n;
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

}  // namespace

FileTable::FileTable(const host::DosPaths& paths) : paths_(paths) {}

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

    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kBufferSize]);
    if (!buffer) {
        ::close(fd);
        return fail(kLibraryFailure);
    }
    slot->handle = static_cast<std::uint8_t>(fd & 0xFF);
    slot->descriptor = fd;
    slot->mode = request.slotMode;
    slot->buffer = std::move(buffer);
    slot->count = 0;
    slot->next = 0;
    handle = static_cast<Handle>(fd);
    err = kOk;
}

void FileTable::FOPEN(const std::string& name, std::int16_t mode, Handle& handle, FileError& err) {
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
    openInto(name, {O_WRONLY | O_CREAT | O_TRUNC, kWrite, kLibraryFailure}, handle, err);
}

void FileTable::FCREATETEMP(const std::string& name, Handle& handle, FileError& err) {
    openInto(name, {O_WRONLY, kWrite, kLibraryFailure, true}, handle, err);
}

// A handle the library did not open (a stale one, or an error number left in
// a handle variable by a failed open) names no file here: acting on it would
// reach the program's own standard streams or another open file's
// descriptor. Every operation refuses it as an invalid handle.

void FileTable::FCLOSE(Handle handle, FileError& err) {
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    // A failure to write the last bytes is not reported: the close is.
    if (slot->mode == kWrite) WriteAll(handle, slot->buffer.get(), slot->next);
    *slot = FileSlot{};
    err = ::close(handle) == 0 ? kOk : ErrorFromErrno(errno);
}

FileError FileTable::settle(Handle handle, FileSlot& slot, std::int32_t& offset, std::int16_t origin) {
    if (slot.mode == kWrite) {
        if (slot.next > 0) {
            const FileError e = WriteAll(handle, slot.buffer.get(), slot.next);
            if (e != kOk) return e;
        }
        slot.count = kBufferSize;
        slot.next = 0;
        return kOk;
    }
    // The system position is ahead of the caller's by the read-ahead.
    if ((origin & 0xFF) == 1) offset -= slot.count;
    slot.count = 0;
    slot.next = 0;
    return kOk;
}

void FileTable::FSEEK(Handle handle, std::int32_t offset, std::int16_t origin, FileError& err) {
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    err = settle(handle, *slot, offset, origin);
    if (err != kOk) return;
    err = SeekSystem(handle, offset, origin);
}

void FileTable::FSIZE(Handle handle, std::int32_t& size, FileError& err) {
    if (find(handle) == nullptr) {
        err = kInvalidHandle;
        return;
    }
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

void FileTable::FGETCHR(Handle handle, std::int16_t& value, FileError& err) {
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode == kWrite) {
        // A write slot's count is its free room, not bytes to hand out.
        err = kAccessDenied;
        return;
    }
    if (slot->count == 0) {
        const ssize_t n = ReadSome(handle, slot->buffer.get(), kBufferSize);
        if (n < 0) {
            err = ErrorFromErrno(errno);
            value = err;
            return;
        }
        slot->next = 0;
        slot->count = static_cast<std::uint16_t>(n);
        if (n == 0) {
            // The end of the file is not reported.
            value = 0;
            err = kOk;
            return;
        }
    }
    value = slot->buffer[slot->next];
    ++slot->next;
    --slot->count;
    err = kOk;
}

void FileTable::FPUTCHR(Handle handle, std::int16_t value, FileError& err) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    FileSlot* slot = find(handle);
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode == kRead) {
        // The system refuses a write on a read-only descriptor; DOS calls
        // that access denied.
        err = WriteAll(handle, &byte, 1);
        if (err == kInvalidHandle) err = kAccessDenied;
        return;
    }
    if (slot->mode == kReadWrite) {
        // Goes to the system position, which is ahead of the caller's while
        // read-ahead is held: callers seek first.
        slot->count = 0;
        slot->next = 0;
        err = WriteAll(handle, &byte, 1);
        return;
    }
    if (slot->count < 1) {
        err = WriteAll(handle, slot->buffer.get(), slot->next);
        if (err != kOk) return;
        slot->count = kBufferSize;
        slot->next = 0;
    }
    slot->buffer[slot->next] = byte;
    ++slot->next;
    --slot->count;
    err = kOk;
}

void FileTable::FPUTPAIR(Handle handle, std::uint8_t low, std::uint8_t high, FileError& err) {
    FileSlot* slot = find(handle);
    if (slot != nullptr && slot->mode == kReadWrite) {
        slot->count = 0;
        slot->next = 0;
        const std::uint8_t pair[2] = {low, high};
        err = WriteAll(handle, pair, 2);
        return;
    }
    FPUTCHR(handle, low, err);
    if (err == kOk) FPUTCHR(handle, high, err);
}

// Moves the bytes not yet handed out to the start of the buffer and reads
// behind them as many as fit. A read failure is not reported: what is already
// in the buffer is used.
void FileTable::refill(Handle handle, FileSlot& slot) {
    std::uint8_t* buf = slot.buffer.get();
    if (slot.next > 0) std::memmove(buf, buf + slot.next, slot.count);
    slot.next = 0;
    const ssize_t n = ReadSome(handle, buf + slot.count, kBufferSize - slot.count);
    if (n > 0) slot.count = static_cast<std::uint16_t>(slot.count + n);
}

// Lines longer than a text value holds keep their first 80 characters; the
// rest of the line is read and dropped, so the next call starts on the next
// line. (The environment listing read at start-up can hold such lines; a
// piece of one taken for a line of its own would be worse than a cut value.)
// Zero bytes are dropped, as from every text value.
void FileTable::FGETSTR(Handle handle, std::string& line, FileError& err) {
    line.clear();
    FileSlot* slot = find(handle);  // handle 0 never has a slot
    if (slot == nullptr) {
        err = kInvalidHandle;
        return;
    }
    if (slot->mode == kWrite) {
        err = kAccessDenied;
        return;
    }
    std::uint8_t* buf = slot->buffer.get();
    auto pending = [&] { return std::string_view(reinterpret_cast<const char*>(buf + slot->next), slot->count); };
    auto findCR = [&] { return pending().find(static_cast<char>(kCR)); };
    bool partOfLineTaken = false;  // a full buffer of this line was already dropped

    for (;;) {
        std::size_t cr = findCR();
        if (cr == std::string_view::npos) {
            if (slot->next > 0 || slot->count < kBufferSize) refill(handle, *slot);
            cr = findCR();
        }
        if (cr != std::string_view::npos) {
            text::Append(line, pending().substr(0, cr));
            const auto taken = static_cast<std::uint16_t>(cr + 1);
            slot->next = static_cast<std::uint16_t>(slot->next + taken);
            slot->count = static_cast<std::uint16_t>(slot->count - taken);
            if (slot->count == 0) {
                // The CR was the last byte read: its LF, if any, is still in the file.
                slot->next = 0;
                const ssize_t n = ReadSome(handle, buf, kBufferSize);
                slot->count = n > 0 ? static_cast<std::uint16_t>(n) : 0;
            }
            if (slot->count > 0 && buf[slot->next] == kLF) {
                ++slot->next;
                --slot->count;
            }
            err = kOk;
            return;
        }
        if (slot->count == kBufferSize) {
            // A full buffer without a CR: part of an overlong line.
            text::Append(line, pending());
            slot->count = 0;
            slot->next = 0;
            partOfLineTaken = true;
            continue;
        }
        // The last line of the file, without a line end.
        std::string_view rest = pending();
        slot->count = 0;
        slot->next = 0;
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
    FSEEK(handle, 0, 1, err);
    if (err != kOk) return;
    // DOS brings the directory entry up to date by closing a duplicate handle;
    // on this host the size and times are always current, and what makes the
    // data safe is fsync on the descriptor itself.
    err = ::fsync(handle) == 0 ? kOk : ErrorFromErrno(errno);
}

}  // namespace kestrum::lib
