#include "host/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "host/ansi_writer.h"
#include "host/raw_mode.h"
#include "host/terminal_write.h"

namespace kestrum::host {
namespace {

// A signal handler can reach nothing but process-wide state, so what the
// handlers share lives here and nowhere else. The terminal modes are written
// only while `gRaw` is false and read by handlers only while it is true.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
std::atomic<bool> gTermination{false};
std::atomic<bool> gRunListens{false};
std::atomic<bool> gTerminalActive{false};
std::atomic<bool> gResized{false};
std::atomic<bool> gRepaint{false};
std::atomic<bool> gChildRunning{false};
std::atomic<bool> gRaw{false};
std::atomic<int> gInputFd{-1};
std::atomic<int> gOutputFd{-1};
// The write end of the wake-up pipe while the terminal's handlers are in.
std::atomic<int> gWakeUpFd{-1};
termios gCooked{};
termios gRawMode{};

constexpr int kRunTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kTerminalTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kTerminalHandled[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,
                                    SIGFPE,  SIGILL, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kTerminalHandledCount = sizeof(kTerminalHandled) / sizeof(kTerminalHandled[0]);
struct sigaction gPrevious[kTerminalHandledCount];

// The same sequences, in the same order, as the back end's own layers.
void GiveTerminalBack() {
    const int out = gOutputFd.load();
    WriteAll(out, kAutowrapOn);
    WriteAll(out, kResetColoursAndCursor);
    WriteAll(out, kLeaveAlternateScreen);
    ApplyTerminalMode(gInputFd.load(), gCooked);
}

void TakeTerminalAgain() {
    ApplyTerminalMode(gInputFd.load(), gRawMode);
    const int out = gOutputFd.load();
    WriteAll(out, kEnterAlternateScreen);
    WriteAll(out, kHideCursor);
    WriteAll(out, kAutowrapOff);
}

// Ends the key wait. One byte waiting is enough, so a full pipe is fine.
void WakeTheWait() {
    const int fd = gWakeUpFd.load();
    if (fd < 0) return;
    const int savedErrno = errno;
    const char byte = 0;
    const ssize_t written = ::write(fd, &byte, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

// The one handler of every termination signal, whichever layer installed it;
// only the terminal back end ever marks a child as running.
extern "C" void OnTermination(int sig) {
    if ((sig == SIGINT || sig == SIGQUIT) && gChildRunning.load()) return;
    gTermination.store(true);
    WakeTheWait();
}

extern "C" void OnResize(int) {
    gResized.store(true);
    WakeTheWait();
}

extern "C" void OnContinue(int) {
    gRepaint.store(true);
    WakeTheWait();
}

extern "C" void OnFatal(int sig) {
    // Installed with SA_RESETHAND and SA_NODEFER: the raise below takes the
    // default action at once.
    if (gRaw.exchange(false)) GiveTerminalBack();
    raise(sig);
}

extern "C" void OnStop(int) {
    const int savedErrno = errno;
    const bool wasRaw = gRaw.load();
    if (wasRaw) GiveTerminalBack();

    struct sigaction stopNow {};
    struct sigaction ours {};
    stopNow.sa_handler = SIG_DFL;
    sigemptyset(&stopNow.sa_mask);
    sigaction(SIGTSTP, &stopNow, &ours);
    sigset_t justStop;
    sigemptyset(&justStop);
    sigaddset(&justStop, SIGTSTP);
    raise(SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &justStop, nullptr);  // the process stops here
    sigaction(SIGTSTP, &ours, nullptr);

    if (wasRaw && gRaw.load()) TakeTerminalAgain();
    gRepaint.store(true);
    WakeTheWait();
    errno = savedErrno;
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(sig, &action, previous);
}

template <std::size_t N>
bool Among(int sig, const int (&list)[N]) {
    for (int s : list) {
        if (s == sig) return true;
    }
    return false;
}

}  // namespace

// ---- the whole run ------------------------------------------------------------

void InstallTerminationHandlers() {
    for (int sig : kRunTerminationSignals) Install(sig, OnTermination, 0, nullptr);
    gRunListens.store(true);
    // A file-size limit must fail the write that passes it, which the
    // program reports, rather than kill the program in the middle of a copy.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool TerminationSignalled() { return gTermination.load(); }

// ---- the terminal back end ----------------------------------------------------

TerminalSignals::TerminalSignals() {
    if (gTerminalActive.exchange(true)) throw std::logic_error("terminal signal handlers are already installed");
    // Non-blocking both ways: a handler never waits on a full pipe, a drain
    // never on an empty one. Programs the run starts do not inherit it.
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
        gTerminalActive.store(false);
        throw std::runtime_error("KESTRUM cannot set up its signal handling");
    }
    wakeUpRead_ = ends[0];
    wakeUpWrite_ = ends[1];
    gWakeUpFd.store(wakeUpWrite_);
    // A request made since the run began listening still ends it. Without
    // the run's handlers nothing listened before, and a raised flag is left
    // from an earlier back end in the same process (as in the tests).
    if (!gRunListens.load()) gTermination.store(false);
    gResized.store(false);
    gRepaint.store(false);
    gChildRunning.store(false);
    for (int i = 0; i < kTerminalHandledCount; ++i) {
        const int sig = kTerminalHandled[i];
        if (Among(sig, kTerminalTerminationSignals)) {
            Install(sig, OnTermination, SA_RESTART, &gPrevious[i]);
        } else if (Among(sig, kFatalSignals)) {
            Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER, &gPrevious[i]);
        } else if (sig == SIGTSTP) {
            Install(sig, OnStop, SA_RESTART, &gPrevious[i]);
        } else if (sig == SIGCONT) {
            Install(sig, OnContinue, SA_RESTART, &gPrevious[i]);
        } else {
            Install(sig, OnResize, SA_RESTART, &gPrevious[i]);
        }
    }
}

TerminalSignals::~TerminalSignals() {
    gRaw.store(false);
    // The run's own handlers read this flag too: Ctrl-C ends the run again.
    gChildRunning.store(false);
    for (int i = 0; i < kTerminalHandledCount; ++i) sigaction(kTerminalHandled[i], &gPrevious[i], nullptr);
    gWakeUpFd.store(-1);
    ::close(wakeUpRead_);
    ::close(wakeUpWrite_);
    gTerminalActive.store(false);
}

void TerminalSignals::terminalTaken(int inputFd, int outputFd, const termios& cooked, const termios& raw) {
    gRaw.store(false);
    gInputFd.store(inputFd);
    gOutputFd.store(outputFd);
    gCooked = cooked;
    gRawMode = raw;
    gRaw.store(true);
}

void TerminalSignals::terminalGiven() { gRaw.store(false); }

void TerminalSignals::childRunning(bool running) { gChildRunning.store(running); }

bool TerminalSignals::takeResized() { return gResized.exchange(false); }

bool TerminalSignals::takeRepaint() { return gRepaint.exchange(false); }

void TerminalSignals::drainWakeUps() {
    char bytes[64];
    for (;;) {
        const ssize_t got = ::read(wakeUpRead_, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < static_cast<ssize_t>(sizeof bytes)) return;
    }
}

}  // namespace kestrum::host
