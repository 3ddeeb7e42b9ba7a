// Handle-based byte file services: a table of 20 slots. A created file
// collects its writes in a 4096-byte buffer. A file opened for reading keeps
// a larger cache of what it read, so that a seek near the last one and the
// byte reads after it cost no system call; what callers observe is still a
// 4096-byte read-ahead window (see FileSlot). Writes on a read-and-write
// file go straight to the file at their position and into every cache of it:
// through a shared mapping of a file of some size (a store, no system call,
// the same page another reader reads), else with pwrite. A file that
// another program cut short under a read-and-write handle is never grown
// back by it: a write past its new end is refused (kFileCutShort) and
// writes nothing.
// Every operation writes its FileError into the caller's last argument:
// 0 success, a DOS error number (2, 3, 4, 5, 6, ...), 255 end of data from
// FGETSTR, -1 the library's own failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "host/dos_path.h"

namespace kestrum::lib {

using FileError = std::int16_t;
using Handle = std::int16_t;

constexpr int kSlotCount = 20;
// DOS's "reached the end of the file": a write or exchange that would land
// past the end of a file another program cut short under the handle.
constexpr FileError kFileCutShort = 38;
// The read-ahead window and the write buffer of a created file.
constexpr std::size_t kBufferSize = 4096;
// What a file opened for reading keeps of the bytes it read.
constexpr std::size_t kCacheSize = 128 * 1024;

// A write slot (mode 1) collects bytes in `buffer`: `next` is where the next
// byte goes, `count` the room left, and the system position is where the
// buffer will be written.
//
// A read slot (mode 0 or 2) reads with positioned reads into `buffer`, a
// cache of `cacheLength` bytes from file offset `cacheStart`. `position` is
// the caller's logical position and `count` the read-ahead window: the bytes
// of the last 4096-byte read that are not handed out yet. A plain buffered
// reader's system position would be `position + count`; a write without a
// seek lands there, as it always has.
// The last operation that failed, as the fatal screen names it.
struct FileFailure {
    std::string operation;  // "Opening", "Reading", "Writing", ...
    std::string name;       // the file as the program named it (a DOS name)
    std::string hostPath;   // where that name led on this host
    int systemError = 0;    // errno of the failing call; 0 when it was the table's own
};

// A slot's buffer starts on a page: the kernel copies into an aligned
// buffer several times faster, which a block read of the whole file shows.
constexpr std::size_t kBufferAlignment = 4096;
struct AlignedBytesDelete {
    void operator()(std::uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{kBufferAlignment}); }
};
using SlotBuffer = std::unique_ptr<std::uint8_t[], AlignedBytesDelete>;

struct FileSlot {
    std::uint8_t handle = 0;  // low 8 bits of the system handle; 0 = free
    std::uint8_t mode = 0;    // 0 read, 1 write (FCREATE), 2 read and write
    SlotBuffer buffer;
    std::uint16_t count = 0;  // read: window bytes not yet handed out; write: room left
    std::uint16_t next = 0;   // write: position of the next byte in the buffer
    int descriptor = -1;      // the whole system handle, for closing at the end
    std::int64_t position = 0;    // read: the logical position
    std::int64_t cacheStart = 0;  // read: the file offset of buffer[0]
    std::size_t cacheLength = 0;  // read: valid bytes in the buffer
    bool cacheAtEnd = false;      // read: the cache's last read reached the end of the file
    std::uint64_t device = 0;     // which file it is, so a write reaches every cache of it
    std::uint64_t inode = 0;
    std::string name;      // as opened, for the fatal screen
    std::string hostPath;
    // read and write: the file as it was at the open, mapped shared, so
    // that a write is a store rather than a system call.
    std::uint8_t* map = nullptr;
    std::size_t mapLength = 0;
    // A store went through the mapping since the file's times last moved:
    // a store moves none on some file systems (tmpfs), so the flush or
    // close moves them as a write would.
    bool mapStored = false;
    // read and write: the longest this handle has known the file (at the
    // open, grown by its own writes or by others). A file found shorter
    // was cut short under the handle.
    std::int64_t sizeKnown = 0;
};

class FileTable {
public:
    explicit FileTable(const host::DosPaths& paths);
    ~FileTable();  // closes whatever is still open
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    void FOPEN(const std::string& name, std::int16_t mode, Handle& handle, FileError& err);
    // Creates the file, or empties an existing one; a symlink at the name is
    // refused with 5, never followed.
    void FCREATE(const std::string& name, Handle& handle, FileError& err);
    // FCREATE for a temporary file: whatever is at the name is removed first
    // (a symlink itself, not its target; a folder there gives 5) and the
    // file is made afresh, readable and writable by its owner only.
    void FCREATETEMP(const std::string& name, Handle& handle, FileError& err);
    void FCLOSE(Handle handle, FileError& err);
    void FSEEK(Handle handle, std::int32_t offset, std::int16_t origin, FileError& err);
    void FSIZE(Handle handle, std::int32_t& size, FileError& err);
    void FGETCHR(Handle handle, std::int16_t& value, FileError& err);
    void FPUTCHR(Handle handle, std::int16_t value, FileError& err);
    // Two bytes, low then high, as one write on a read-and-write handle, so a
    // 16-bit field is never left half written. Elsewhere two FPUTCHRs.
    void FPUTPAIR(Handle handle, std::uint8_t low, std::uint8_t high, FileError& err);
    void FGETSTR(Handle handle, std::string& line, FileError& err);
    // Up to `size` bytes from the logical position; fewer only at the end of
    // the file. The read-ahead window is empty afterwards, as after a seek.
    void FREAD(Handle handle, std::uint8_t* into, std::int32_t size, std::int32_t& got, FileError& err);
    // `size` bytes as one write: collected in a created file's buffer, or
    // one system write on a read-and-write handle (so no reader ever sees
    // part of them); on a read-only handle refused with 5.
    void FWRITE(Handle handle, const std::uint8_t* bytes, std::int32_t size, FileError& err);
    void fflush(Handle handle, FileError& err);
    // `size` bytes at `offset` as the file holds them at this moment: from
    // the mapping where there is one, else a positioned read; never from a
    // read cache, which may hold what another program has written over
    // since. Fewer (`got`) past the end of the file. The position and the
    // read-ahead are left as they were.
    void FPEEK(Handle handle, std::int64_t offset, std::uint8_t* into, std::int32_t size, std::int32_t& got,
               FileError& err);
    // On a read-and-write handle, the byte at `offset` becomes `desired`
    // only if it is `expected` at that moment (one atomic exchange through
    // the mapping; elsewhere a read and a write right after it); otherwise
    // nothing is written and `expected` receives the byte as it is. A byte
    // past the end of the file is refused with kFileCutShort. The position
    // and the read-ahead are left as they were.
    void FEXCHANGE(Handle handle, std::int64_t offset, std::uint8_t& expected, std::uint8_t desired, FileError& err);

    // `size` bytes from `offset` of a read-and-write handle made safe on
    // disk before a record lock over them is let go: the mapping's pages
    // over them synced (msync, MS_SYNC) when the stores went there, else
    // the file's data (fdatasync).
    void FSYNCRANGE(Handle handle, std::int64_t offset, std::int64_t size, FileError& err);

    // What the last operation that failed was; cleared when an operation
    // starts, so it names the call a failure check follows at once.
    const std::optional<FileFailure>& lastFailure() const { return lastFailure_; }

private:
    // Notes the operation under way and, if it fails, what failed.
    class Attempt {
    public:
        Attempt(FileTable& table, const char* operation, Handle handle, const FileError& err,
                const std::string* name = nullptr);
        ~Attempt();
        Attempt(const Attempt&) = delete;
        Attempt& operator=(const Attempt&) = delete;

    private:
        FileTable& table_;
        const char* operation_;
        Handle handle_;
        const FileError& err_;
        const std::string* name_;
    };

    FileSlot* find(Handle handle);
    FileSlot* freeSlot();
    // The slot of a handle opened for reading; else nothing, with err set.
    FileSlot* readableSlot(Handle handle, FileError& err);
    // How FOPEN, FCREATE and FCREATETEMP open into a free slot.
    struct OpenRequest {
        int flags;                // open(2) access and creation flags
        std::uint8_t slotMode;    // the slot's mode
        FileError noSlot;         // the result when every slot is taken
        bool temporary = false;   // made afresh and owner-only (flags give only the access)
    };
    void openInto(const std::string& name, const OpenRequest& request, Handle& handle, FileError& err);
    void seekWriteSlot(Handle handle, FileSlot& slot, std::int32_t offset, std::int16_t origin, FileError& err);
    void seekReadSlot(FileSlot& slot, std::int32_t offset, std::int16_t origin, FileError& err);
    // Widens the window to 4096 bytes from the logical position (fewer at the
    // end of the file), reading into the cache when it does not hold them.
    FileError widenWindow(FileSlot& slot);
    FileError fillCache(FileSlot& slot, std::int64_t from);
    FileError writeAt(FileSlot& slot, const std::uint8_t* bytes, std::size_t size);
    // pwrite of the bytes at `at`, unless the file was cut short under the
    // handle and they would land past its new end (kFileCutShort, nothing
    // written); `written` counts what landed.
    FileError writeInPlace(FileSlot& slot, std::int64_t at, const std::uint8_t* bytes, std::size_t size,
                           std::size_t& written);
    // Brings every cache of the slot's file up to date with bytes written.
    void updateCaches(const FileSlot& writer, std::int64_t at, const std::uint8_t* bytes, std::size_t size);

    const host::DosPaths& paths_;
    std::array<FileSlot, kSlotCount> slots_;
    // The last open that failed, and the error number it left in its handle:
    // an operation later asked of that number fails because of that open.
    struct FailedOpen {
        Handle handle;
        FileFailure failure;
    };
    std::optional<FailedOpen> failedOpen_;
    std::optional<FileFailure> lastFailure_;
};

}  // namespace kestrum::lib
