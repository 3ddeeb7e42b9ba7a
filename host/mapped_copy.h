// Stores into and reads from a shared mapping of a file that another
// program may have cut short meanwhile: touching a page past the file's new
// end raises SIGBUS, which here only makes the operation report that it did
// not happen (the caller then asks the file how long it is, and never writes
// past its end). A SIGBUS from anywhere else goes to the handler that was
// there before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrum::host {

// Held while any mapping is used; the first hold installs the handler, the
// last release puts the one before back.
void HoldMappedCopyGuard();
void ReleaseMappedCopyGuard();

// `size` bytes into the mapping; false when the file no longer reaches
// there (some of the bytes may have landed).
bool CopyToMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size);

// `size` bytes out of the mapping; false when the file no longer reaches
// there (`to` then holds some of them).
bool CopyFromMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size);

// The byte at `at` becomes `desired` only if it holds `expected`, in one
// atomic step, so a byte another program writes in between is never
// overwritten unseen; otherwise `expected` receives the byte it holds.
// `stored` tells which. False when the file no longer reaches there
// (nothing stored).
bool ExchangeInMapping(std::uint8_t* at, std::uint8_t& expected, std::uint8_t desired, bool& stored);

}  // namespace kestrum::host
