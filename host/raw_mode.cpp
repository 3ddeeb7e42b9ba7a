#include "host/raw_mode.h"

#include <unistd.h>

#include <cerrno>

namespace kestrum::host {

termios RawModeFrom(const termios& cooked) {
    termios raw = cooked;
    // Keys reach the program as the PC keyboard gives them: Ctrl-S is code
    // 19, not flow control, and Ctrl-Z code 26, not a stop. Ctrl-C and
    // Ctrl-\ stay the terminal's interrupt and quit: a way out of every
    // screen, taken at a safe point like any termination signal.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VINTR] = 3;
    raw.c_cc[VQUIT] = 0x1C;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // A read returns at once with what is there, possibly nothing.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

bool ApplyTerminalMode(int fd, const termios& mode) {
    while (::tcsetattr(fd, TCSAFLUSH, &mode) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace kestrum::host
