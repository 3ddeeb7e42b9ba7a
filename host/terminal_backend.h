// The back end for a real terminal: raw keyboard input decoded into PC keys,
// the screen drawn with ANSI sequences on the alternate screen, the terminal
// given back in layers however the run ends.
#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/backend.h"
#include "host/dos_path.h"
#include "host/key_decoder.h"
#include "host/terminal_display.h"
#include "host/terminal_restore.h"
#include "host/terminal_signals.h"

namespace kestrum::host {

class TerminalBackend : public Backend {
public:
    // Takes the terminal open on `inputFd` (keys) and `outputFd` (screen);
    // both stay open and owned by the caller. Throws std::runtime_error
    // when `inputFd` is not a terminal.
    TerminalBackend(int inputFd, int outputFd, const EnvLookup& env);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const ScreenView& screen, bool urgent) override;
    std::optional<Key> pollKey() override;
    void idle() override;
    void discardTypeahead() override;
    bool insertOn() const override { return insertOn_; }
    void tone(int cycles, int delay) override;
    void bell() override;
    void pause(long counts) override;
    void suspend() override;
    void resume() override;
    Date today() override;
    int videoKind() const override { return options_.monochrome ? 0 : 1; }
    void trace(std::string_view) override {}
    bool childrenUseTerminal() const override { return true; }
    bool terminationRequested() const override;

private:
    using Clock = std::chrono::steady_clock;

    void takeTerminal();
    void readInput();
    void handleSignalFlags();
    TerminalSize querySize() const;

    int inputFd_;
    int outputFd_;
    DisplayOptions options_;
    termios cooked_{};
    TerminalSignals signals_;
    RestoreStack layers_;
    TerminalDisplay display_;
    KeyDecoder decoder_;
    Clock::time_point lastInput_{};
    bool insertOn_ = false;
    // The terminal hung up (its other end closed): the run ends.
    bool hungUp_ = false;
};

// The terminal back end on standard input and output; nothing, with the
// reason in `error`, when they are not a terminal.
std::unique_ptr<Backend> makeTerminalBackend(const EnvLookup& env, std::string& error);

}  // namespace kestrum::host
