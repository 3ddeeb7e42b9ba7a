// The screen as the terminal last got it, and when: frames go out through
// the AnsiWriter at most about 60 a second unless urgent. A frame held back
// is kept and sent by the next present or flush.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/ansi_writer.h"
#include "host/backend.h"

namespace kestrum::host {

class TerminalDisplay {
public:
    using Clock = std::chrono::steady_clock;
    // Receives each frame's bytes in one piece.
    using Sink = std::function<void(std::string_view)>;

    static constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(16);

    TerminalDisplay(DisplayOptions options, TerminalSize size, Sink sink);

    void present(const ScreenView& screen, bool urgent, Clock::time_point now);
    // Sends what is unsent once the frame interval has passed, or at once
    // when urgent.
    void flush(bool urgent, Clock::time_point now);
    // When a held-back frame becomes due; nothing when nothing waits.
    std::optional<Clock::time_point> dueAt() const;

    // The bell goes out with the next frame's bytes.
    void bell();
    void resize(TerminalSize size);
    TerminalSize size() const { return size_; }
    // The terminal's content was lost: the next frame repaints everything.
    void repaintAll();

private:
    void send(Clock::time_point now);

    AnsiWriter writer_;
    TerminalSize size_;
    Sink sink_;
    Frame wanted_;
    // The screen of the last present; its cells are read when a frame goes
    // out, so they must outlive the frames sent from them.
    ScreenView source_;
    bool haveFrame_ = false;
    bool unsent_ = false;
    bool bell_ = false;
    std::optional<Clock::time_point> lastSent_;
    std::string buffer_;
};

}  // namespace kestrum::host
