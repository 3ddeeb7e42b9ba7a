#include "host/signals.h"

#include <atomic>
#include <csignal>

namespace kestrum::host {

namespace {

// Signal handlers can reach nothing else: this flag is the one piece of
// process-wide state they set.
volatile std::sig_atomic_t gTerminationSignalled = 0;

extern "C" void onTerminationSignal(int) { gTerminationSignalled = 1; }

}  // namespace

void installTerminationHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
    // A file-size limit must fail the write that passes it, which the
    // program reports, rather than kill the program in the middle of a copy.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool terminationSignalled() { return gTerminationSignalled != 0; }

}  // namespace kestrum::host
