// Handle-based byte file services: a table of 20 slots, each with a
// 4096-byte buffer, read-ahead for reads, collected writes for created files.
// Every operation writes its FileError into the caller's last argument:
// 0 success, a DOS error number (2, 3, 4, 5, 6, ...), 255 end of data from
// FGETSTR, -1 the library's own failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/dos_path.h"

namespace kestrum::lib {

using FileError = std::int16_t;
using Handle = std::int16_t;

constexpr int kSlotCount = 20;
constexpr std::size_t kBufferSize = 4096;

struct FileSlot {
    std::uint8_t handle = 0;  // low 8 bits of the system handle; 0 = free
    std::uint8_t mode = 0;    // 0 read, 1 write (FCREATE), 2 read and write
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint16_t count = 0;  // read: bytes not yet handed out; write: room left
    std::uint16_t next = 0;   // position of the next byte in the buffer
    int descriptor = -1;      // the whole system handle, for closing at the end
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
    void fflush(Handle handle, FileError& err);

private:
    FileSlot* find(Handle handle);
    FileSlot* freeSlot();
    // How FOPEN, FCREATE and FCREATETEMP open into a free slot.
    struct OpenRequest {
        int flags;                // open(2) access and creation flags
        std::uint8_t slotMode;    // the slot's mode
        FileError noSlot;         // the result when every slot is taken
        bool temporary = false;   // made afresh and owner-only (flags give only the access)
    };
    void openInto(const std::string& name, const OpenRequest& request, Handle& handle, FileError& err);
    // The slot's part of a seek: write out waiting bytes or drop the
    // read-ahead (counting an origin-1 offset from the logical position).
    FileError settle(Handle handle, FileSlot& slot, std::int32_t& offset, std::int16_t origin);
    void refill(Handle handle, FileSlot& slot);

    const host::DosPaths& paths_;
    std::array<FileSlot, kSlotCount> slots_;
};

}  // namespace kestrum::lib
