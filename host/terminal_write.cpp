/*
 * Pushes bytes out to a descriptor in a loop, and for a frame does so with signals blocked in the
 * calling thread.
 */
#include "host/terminal_write.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestrum::host {

bool WriteAll(int fd, std::string_view bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written > 0) {
            next += written;
            left -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{fd, POLLOUT, 0};
            // After a second without room the write is simply tried again, so a timeout is not a
            // failure.
            if (::poll(&wait, 1, 1000) < 0 && errno != EINTR) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool WriteFrame(int fd, std::string_view bytes) {
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    const bool ok = WriteAll(fd, bytes);
    // Signals that arrived meanwhile are delivered here; restoring the old mask keeps blocked what
    // the caller had blocked.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace kestrum::host
