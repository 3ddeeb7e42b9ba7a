// Whole reads and writes on a descriptor, and the sync that puts a rename
// on disk: what every file the program writes whole needs, retried on a
// signal and never taken as done when short.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrum::host {

// `n` bytes at `at`, or false (the file ends before them, or errno says
// why). The descriptor's position is left as it was.
bool ReadFullyAt(int fd, std::uint8_t* into, std::size_t n, off_t at);
// `n` bytes at the position, or false with errno (EIO for a write of none).
bool WriteFully(int fd, const std::uint8_t* bytes, std::size_t n);
// The folder holding `path` synced: a rename in it is on disk only then.
void SyncFolderOf(const std::string& path);

// A file read from its start in large pieces and handed out a few bytes at
// a time: a pass over every record costs a read per megabyte, not one per
// record.
class SequentialReader {
public:
    explicit SequentialReader(int fd, std::size_t chunk = std::size_t{1} << 20) : fd_(fd), chunk_(chunk) {}
    // The next `n` bytes (valid until the next call), or null at the end or
    // on an error (failed() then, errno says why).
    const std::uint8_t* next(std::size_t n);
    bool failed() const { return failed_; }
    // Every byte read from the file goes to `tee` too, once and in order.
    void teeTo(std::function<void(const std::uint8_t*, std::size_t)> tee) { tee_ = std::move(tee); }
    // Reads on to the file's end (for the tee); false on an error.
    bool drain();

private:
    int fd_;
    std::size_t chunk_;
    // Bytes from at_ to have_ are read and not yet handed out.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t have_ = 0;
    std::size_t at_ = 0;
    bool failed_ = false;
    std::function<void(const std::uint8_t*, std::size_t)> tee_;
    // One read into the buffer's room; false at the end or on an error.
    bool fill();
    void makeRoom(std::size_t n);
};

}  // namespace kestrum::host
