// The one termination flag, seen by both back ends whenever the signal comes.
#include "host/signals.h"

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

}  // namespace
}  // namespace kestrum::host
