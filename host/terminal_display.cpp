/*
 * Paces screen output: present, bell and repaintAll mark what is waiting, flush asks dueAt whether
 * it may go yet, and send renders the remembered screen and passes the bytes to the sink. The
 * caller supplies each time, so nothing here reads a clock.
 */
#include "host/terminal_display.h"

#include <algorithm>

namespace kestrum::host {

TerminalDisplay::TerminalDisplay(DisplayOptions options, TerminalSize size, Sink sink)
    : writer_(options), size_(size), sink_(std::move(sink)) {}

void TerminalDisplay::present(const ScreenView& screen, bool urgent, Clock::time_point now) {
    // The program draws thousands of times a frame during long work: the
    // screen is only remembered here and copied when a frame goes out.
    source_ = screen;
    wanted_.cursorRow = screen.cursorRow;
    wanted_.cursorCol = screen.cursorCol;
    wanted_.cursorVisible = screen.cursorVisible;
    wanted_.insert = screen.insertOn;
    haveFrame_ = true;
    unsent_ = true;
    flush(urgent, now);
}

std::optional<TerminalDisplay::Clock::time_point> TerminalDisplay::dueAt() const {
    if (!unsent_ && !bell_) return std::nullopt;
    // Before the first send the clock's epoch stands in, a time normally long past, so nothing is
    // held back.
    if (!lastSent_) return Clock::time_point{};
    return *lastSent_ + kFrameInterval;
}

void TerminalDisplay::flush(bool urgent, Clock::time_point now) {
    const auto due = dueAt();
    if (!due) return;
    if (!urgent && now < *due) return;
    send(now);
}

void TerminalDisplay::bell() { bell_ = true; }

void TerminalDisplay::resize(TerminalSize size) {
    size_ = size;
    repaintAll();
}

void TerminalDisplay::repaintAll() {
    writer_.invalidate();
    unsent_ = haveFrame_;
}

void TerminalDisplay::send(Clock::time_point now) {
    buffer_.clear();
    if (haveFrame_ && unsent_) {
        if (source_.cells != nullptr) std::copy_n(source_.cells, kScreenBytes, wanted_.cells.begin());
        writer_.render(wanted_, size_, buffer_);
    }
    if (bell_) buffer_ += '\a';
    // An unchanged screen can render to no bytes: the sink is then skipped, but lastSent_ still
    // moves and a new interval starts.
    if (!buffer_.empty()) sink_(buffer_);
    unsent_ = false;
    bell_ = false;
    lastSent_ = now;
}

}  // namespace kestrum::host
