// Signals, in two layers. For the whole run: termination signals (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT) only raise the one termination flag, which the program
// reads at safe points, between records, so a change is never left half
// done; SIGXFSZ is ignored, so a write past a file-size limit fails and is
// reported like a full disk. On top, while the terminal back end holds the
// terminal: a resize and a continue only
// raise flags, and fatal signals and a stop give the terminal back first.
// The fatal ones then kill the process as they would have; after a stop the
// terminal is taken again on continue and the screen repainted. Every flag
// the handlers raise also wakes the terminal back end's key wait.
#pragma once

#include <termios.h>

namespace kestrum::host {

// ---- the whole run ------------------------------------------------------------

void InstallTerminationHandlers();
// Whether a termination signal came; both back ends read this one flag.
bool TerminationSignalled();

// ---- the terminal back end ----------------------------------------------------

class TerminalSignals {
public:
    // Installs the terminal's handlers; only one instance may be active at a
    // time. Throws std::runtime_error when the wake-up pipe cannot be made.
    TerminalSignals();
    // Puts back the handlers that were there before.
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // The terminal is raw from now on: the emergency paths restore `cooked`
    // on `inputFd` and the normal screen on `outputFd`; a continue after a
    // stop goes back to `raw`.
    void terminalTaken(int inputFd, int outputFd, const termios& cooked, const termios& raw);
    // The terminal is in its normal state again: the emergency paths leave
    // it alone.
    void terminalGiven();
    // While a child program runs, Ctrl-C and Ctrl-\ are meant for it.
    void childRunning(bool running);

    // Each returns whether its event happened since the last call.
    bool takeResized();
    bool takeRepaint();

    // Readable once a signal raised a flag since the last drain. A wait that
    // polls it beside the input ends for a signal even when the signal came
    // after the flags were last read but before the wait began.
    int wakeUpFd() const { return wakeUpRead_; }
    // Empties it. The flags must be read after a drain and before the next
    // wait, as the drain may have taken the byte of a flag not yet seen.
    void drainWakeUps();

private:
    int wakeUpRead_ = -1;
    int wakeUpWrite_ = -1;
};

}  // namespace kestrum::host
