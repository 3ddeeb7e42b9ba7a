// Writing to the terminal: every byte, whatever the kernel takes per call.
#pragma once

#include <string_view>

namespace kestrum::host {

// Writes all of `bytes`, riding over short writes, EINTR and a descriptor
// that happens to be non-blocking. False on any other error. Async-signal-safe.
bool WriteAll(int fd, std::string_view bytes);

// WriteAll with the flag-setting signals held back, so no handler runs (or
// writes its own sequence) while a frame is half sent.
bool WriteFrame(int fd, std::string_view bytes);

}  // namespace kestrum::host
