// Signals while the terminal back end runs. Termination signals, a resize
// and a continue only raise flags that the program reads at safe points.
// Fatal signals and a stop give the terminal back first: the fatal ones then
// kill the process as they would have; after a stop the terminal is taken
// again on continue and the screen repainted.
#pragma once

#include <termios.h>

namespace kestrum::host {

class TerminalSignals {
public:
    // Installs the handlers; only one instance may be active at a time.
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

    bool terminationRequested() const;
    // Each returns whether its event happened since the last call.
    bool takeResized();
    bool takeRepaint();
};

}  // namespace kestrum::host
