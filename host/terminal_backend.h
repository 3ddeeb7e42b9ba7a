// The back end for a real terminal: raw keyboard input decoded into PC keys,
// the screen drawn with ANSI sequences on the alternate screen, the terminal
// given back in layers however the run ends.
#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/backend.h"
#include "host/dos_path.h"
#include "host/key_decoder.h"
#include "host/signals.h"
#include "host/terminal_display.h"
#include "host/terminal_restore.h"

namespace kestrum::host {

// Sleeps for up to the time given and says how long it slept: less when a
// signal cut the sleep short.
using Sleeper = std::function<std::chrono::nanoseconds(std::chrono::nanoseconds)>;

// One sleep on the system clock. A signal ends it early whatever the
// handler's SA_RESTART, as nanosleep is never restarted.
std::chrono::nanoseconds SleepOnce(std::chrono::nanoseconds length);

// The longest sleep between two looks at the termination flag: a signal
// that lands just before a sleep begins is seen after at most this long.
constexpr std::chrono::milliseconds kSleepSlice{2};

// A tone's or a pause's time, spent in slices of at most kSleepSlice;
// `stop` is asked before each, so a termination request ends it at once.
// Gives whether the whole length was slept.
bool SleepUnlessStopped(std::chrono::nanoseconds length, const std::function<bool()>& stop, const Sleeper& sleep);

class TerminalBackend : public Backend {
public:
    // Takes the terminal open on `inputFd` (keys) and `outputFd` (screen);
    // both stay open and owned by the caller. Throws std::runtime_error
    // when `inputFd` is not a terminal. Tones and pauses sleep with `sleep`.
    TerminalBackend(int inputFd, int outputFd, const EnvLookup& env, Sleeper sleep = SleepOnce);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const ScreenView& screen, bool urgent) override;
    std::optional<Key> pollKey() override;
    void idle() override;
    void discardTypeahead() override;
    void tone(int cycles, int delay) override;
    void bell() override;
    void pause(long counts) override;
    void suspend() override;
    void resume() override;
    Date today() override;
    std::optional<Date> fixedToday() const override { return std::nullopt; }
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
    // Sleeps for a tone or a pause until done or told to end.
    void sleepUnlessTerminated(std::chrono::nanoseconds length);

    int inputFd_;
    int outputFd_;
    DisplayOptions options_;
    termios cooked_{};
    TerminalSignals signals_;
    RestoreStack layers_;
    TerminalDisplay display_;
    KeyDecoder decoder_;
    Sleeper sleep_;
    Clock::time_point lastInput_{};
    // The terminal hung up (its other end closed): the run ends.
    bool hungUp_ = false;
    // Escape or q at the notice that the terminal is too small.
    bool leaveAsked_ = false;
};

// The terminal back end on standard input and output; nothing, with the
// reason in `error`, when they are not a terminal.
std::unique_ptr<Backend> MakeTerminalBackend(const EnvLookup& env, std::string& error);

}  // namespace kestrum::host
