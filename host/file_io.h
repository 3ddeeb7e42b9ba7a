// Whole reads and writes on a descriptor, and the sync that puts a rename
// on disk: what every file the program writes whole needs, retried on a
// signal and never taken as done when short.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum::host {

// `n` bytes at `at`, or false (the file ends before them, or errno says
// why). The descriptor's position is left as it was.
bool ReadFullyAt(int fd, std::uint8_t* into, std::size_t n, off_t at);
// `n` bytes at the position, or false with errno (EIO for a write of none).
bool WriteFully(int fd, const std::uint8_t* bytes, std::size_t n);
// The folder holding `path` synced: a rename in it is on disk only then.
void SyncFolderOf(const std::string& path);

}  // namespace kestrum::host
