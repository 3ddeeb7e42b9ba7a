// Stores into a shared mapping of a file that another program may have cut
// short meanwhile: such a store raises SIGBUS, which here only makes the
// copy report that it did not happen (the caller then writes the bytes with
// a system call, which extends the file as a write does). A SIGBUS from
// anywhere else goes to the handler that was there before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrum::host {

// Held while any mapping is written through; the first hold installs the
// handler, the last release puts the one before back.
void HoldMappedCopyGuard();
void ReleaseMappedCopyGuard();

// `size` bytes into the mapping; false when the file no longer reaches
// there (some of the bytes may have landed).
bool CopyToMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size);

}  // namespace kestrum::host
