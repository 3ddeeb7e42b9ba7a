// Terminal line settings: the ones found at start, and the raw ones the
// program runs with (no echo, no line editing, no signal keys, bytes as they
// come, reads that never wait).
#pragma once

#include <termios.h>

namespace kestrum::host {

termios RawModeFrom(const termios& cooked);

// tcsetattr with TCSAFLUSH, so replies the terminal sent are not left for
// the shell; retried on EINTR. Async-signal-safe.
bool ApplyTerminalMode(int fd, const termios& mode);

}  // namespace kestrum::host
