/*
 * Prompts on standard error, then reads standard input a byte at a time up to a line end, while a
 * scoped object keeps echo off.
 */
#include "app/cli/password_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "host/signals.h"

namespace kestrum::app::cli {

namespace {

// Echo off for the life of the object.
class EchoOff {
public:
    EchoOff() {
        if (::tcgetattr(0, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // The newline of the Enter key still shows, so later output starts on its own line.
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input not yet read.
        active_ = ::tcsetattr(0, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) ::tcsetattr(0, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

bool CanAskPassword() { return ::isatty(0) == 1; }

std::optional<std::string> AskPassword(const std::string& prompt) {
    std::cerr << prompt << std::flush;
    const EchoOff off;
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(0, &c, 1);
        // What was typed so far is dropped, not returned as a short password.
        if (n <= 0 || host::TerminationSignalled()) return std::nullopt;
        if (c == '\n' || c == '\r') return line;
        line += c;
    }
}

}  // namespace kestrum::app::cli
