// The one termination flag, seen by both back ends whenever the signal comes,
// and the wake-up pipe that ends the terminal's key wait.
#include "host/signals.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "host/headless_backend.h"
#include "host/terminal_backend.h"

namespace kestrum::host {
namespace {

enum class When { BeforeTheTerminalIsTaken, WhileItIsHeld, AfterItIsGivenBack };

// In a child, as the flag stays raised for the process: the run's handlers,
// a terminal back end on a pseudo-terminal, then a headless one. The exit
// status says which of them saw the request (1 terminal, 2 headless).
int WhoSawTermination(When when) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        InstallTerminationHandlers();
        if (when == When::BeforeTheTerminalIsTaken) raise(SIGTERM);
        bool terminalSaw = false;
        {
            TerminalBackend terminal(slave, slave, [](const std::string&) -> std::optional<std::string> {
                return std::nullopt;
            });
            if (when == When::WhileItIsHeld) raise(SIGTERM);
            terminalSaw = terminal.terminationRequested();
        }
        if (when == When::AfterItIsGivenBack) raise(SIGTERM);
        const HeadlessBackend headless(HeadlessOptions{});
        _exit((terminalSaw ? 1 : 0) | (headless.terminationRequested() ? 2 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    close(slave);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminationFlag, OneRequestIsSeenByBothBackEnds) {
    struct Case {
        const char* what;
        When when;
        int sawIt;
    };
    const Case cases[] = {
        {"a request before the terminal is taken is kept", When::BeforeTheTerminalIsTaken, 3},
        {"a request while the terminal is held", When::WhileItIsHeld, 3},
        {"the run's handlers are back once the terminal is", When::AfterItIsGivenBack, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(WhoSawTermination(c.when), c.sawIt) << c.what;
}

bool Readable(int fd) {
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, 0) == 1 && (wait.revents & POLLIN);
}

// A signal that lands after the flags were read but before the key wait
// begins must still end that wait: the pipe stays readable until drained,
// however many signals came.
TEST(WakeUpPipe, EverySignalThatRaisesAFlagLeavesItReadableUntilDrained) {
    struct Case {
        const char* what;
        int signal;
        int times;
    };
    const Case cases[] = {
        {"a resize", SIGWINCH, 1},
        {"a continue", SIGCONT, 1},
        {"a termination request", SIGTERM, 1},
        {"a hang-up", SIGHUP, 1},
        {"Ctrl-C", SIGINT, 1},
        {"Ctrl-\\", SIGQUIT, 1},
        {"a burst of resizes, more than one drain reads at a time", SIGWINCH, 200},
    };
    for (const Case& c : cases) {
        TerminalSignals signals;
        EXPECT_FALSE(Readable(signals.wakeUpFd())) << c.what << ": nothing came yet";
        for (int i = 0; i < c.times; ++i) raise(c.signal);
        EXPECT_TRUE(Readable(signals.wakeUpFd())) << c.what;
        signals.drainWakeUps();
        EXPECT_FALSE(Readable(signals.wakeUpFd())) << c.what << ": drained";
    }
}

TEST(WakeUpPipe, CtrlCMeantForAChildWakesNothing) {
    TerminalSignals signals;
    signals.childRunning(true);
    raise(SIGINT);
    EXPECT_FALSE(Readable(signals.wakeUpFd()));
    EXPECT_FALSE(TerminationSignalled());
}

}  // namespace
}  // namespace kestrum::host
