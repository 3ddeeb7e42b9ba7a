#include "host/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

#include "host/clock.h"
#include "host/raw_mode.h"
#include "host/terminal_options.h"
#include "host/terminal_write.h"

namespace kestrum::host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// How long a lone Escape waits for the rest of a sequence.
constexpr milliseconds kEscapeTimeout{40};

termios CurrentMode(int fd) {
    termios mode{};
    if (!::isatty(fd) || ::tcgetattr(fd, &mode) != 0) {
        throw std::runtime_error("KESTRUM needs a terminal: its input is not one");
    }
    return mode;
}

}  // namespace

nanoseconds SleepOnce(nanoseconds length) {
    if (length <= nanoseconds::zero()) return nanoseconds::zero();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    const timespec wanted{static_cast<std::time_t>(seconds.count()), static_cast<long>((length - seconds).count())};
    timespec left{};
    if (::nanosleep(&wanted, &left) == 0) return length;
    // Any other failure counts as slept, so a caller's loop cannot spin.
    if (errno != EINTR) return length;
    const nanoseconds unslept = std::chrono::seconds(left.tv_sec) + nanoseconds(left.tv_nsec);
    return std::max(length - unslept, nanoseconds::zero());
}

bool SleepUnlessStopped(nanoseconds length, const std::function<bool()>& stop, const Sleeper& sleep) {
    while (length > nanoseconds::zero()) {
        if (stop()) return false;
        const nanoseconds slice = std::min<nanoseconds>(length, kSleepSlice);
        length -= std::clamp(sleep(slice), nanoseconds::zero(), slice);
    }
    return true;
}

TerminalBackend::TerminalBackend(int inputFd, int outputFd, const EnvLookup& env, Sleeper sleep)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      options_(DisplayOptionsFrom(env)),
      cooked_(CurrentMode(inputFd)),
      display_(options_, TerminalSize{}, [this](std::string_view bytes) { WriteFrame(outputFd_, bytes); }),
      sleep_(std::move(sleep)) {
    takeTerminal();
    display_.resize(querySize());
}

TerminalBackend::~TerminalBackend() { layers_.unwind(); }

// Each change pushes its undo at once, so a failure part way leaves nothing
// behind.
void TerminalBackend::takeTerminal() {
    const termios raw = RawModeFrom(cooked_);
    if (!ApplyTerminalMode(inputFd_, raw)) throw std::runtime_error("KESTRUM cannot set up the terminal");
    layers_.push([this] { ApplyTerminalMode(inputFd_, cooked_); });
    signals_.terminalTaken(inputFd_, outputFd_, cooked_, raw);
    layers_.push([this] { signals_.terminalGiven(); });

    WriteAll(outputFd_, kEnterAlternateScreen);
    layers_.push([this] { WriteAll(outputFd_, kLeaveAlternateScreen); });
    WriteAll(outputFd_, kHideCursor);
    layers_.push([this] { WriteAll(outputFd_, kResetColoursAndCursor); });
    WriteAll(outputFd_, kAutowrapOff);
    layers_.push([this] { WriteAll(outputFd_, kAutowrapOn); });
}

TerminalSize TerminalBackend::querySize() const {
    winsize size{};
    if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return TerminalSize{};  // not told: assume the screen fits
    }
    return TerminalSize{size.ws_row, size.ws_col};
}

void TerminalBackend::handleSignalFlags() {
    if (signals_.takeResized()) display_.resize(querySize());
    if (signals_.takeRepaint()) display_.repaintAll();
}

void TerminalBackend::present(const ScreenView& screen, bool urgent) {
    handleSignalFlags();
    display_.present(screen, urgent, Clock::now());
}

void TerminalBackend::readInput() {
    // While suspended the terminal is in line mode again: a read would wait.
    if (layers_.empty()) return;
    unsigned char buffer[256];
    for (;;) {
        const ssize_t got = ::read(inputFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EIO) hungUp_ = true;
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) decoder_.feed(buffer[i]);
        lastInput_ = Clock::now();
        if (static_cast<std::size_t>(got) < sizeof buffer) break;
    }
    if (decoder_.midSequence() && Clock::now() - lastInput_ >= kEscapeTimeout) decoder_.timeout();
}

std::optional<Key> TerminalBackend::pollKey() {
    handleSignalFlags();
    readInput();
    // While the terminal is too small the sysop sees only the notice that
    // says so: a key typed then must not act on a screen nobody can see.
    if (!display_.size().holdsScreen()) {
        // Only a way out: Escape or q leaves, as Ctrl-C does. A lone Escape
        // is told from a sequence's start only after its timeout, so the
        // decoder is drained, not reset.
        while (const auto key = decoder_.take()) {
            if (!key->extended && (key->code == 27 || key->code == 'q' || key->code == 'Q')) leaveAsked_ = true;
        }
        return std::nullopt;
    }
    return decoder_.take();
}

void TerminalBackend::idle() {
    handleSignalFlags();
    const Clock::time_point now = Clock::now();
    display_.flush(false, now);
    // A request made from here on wakes the wait below through the pipe.
    if (terminationRequested()) return;

    // Only a frame held back or an Escape waiting for the rest of its
    // sequence bounds the wait; else it lasts until a key or a signal, so a
    // program left at a menu takes no processor time.
    std::optional<Clock::time_point> until = display_.dueAt();
    if (decoder_.midSequence()) {
        const Clock::time_point escapeEnds = lastInput_ + kEscapeTimeout;
        until = until ? std::min(*until, escapeEnds) : escapeEnds;
    }
    int timeoutMs = -1;
    if (until) {
        const auto wait = std::chrono::ceil<milliseconds>(std::max(*until - now, Clock::duration::zero()));
        timeoutMs = static_cast<int>(wait.count());
    }
    pollfd waits[] = {{inputFd_, POLLIN, 0}, {signals_.wakeUpFd(), POLLIN, 0}};
    if (::poll(waits, 2, timeoutMs) <= 0) return;
    // A terminal gone for good wakes every poll at once: without this the
    // run would spin at full speed instead of ending.
    if (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
    // The flags are read by the next present or idle, before any wait.
    if (waits[1].revents & POLLIN) signals_.drainWakeUps();
}

void TerminalBackend::discardTypeahead() {
    readInput();
    decoder_.clear();
}

void TerminalBackend::tone(int cycles, int delay) {
    display_.flush(true, Clock::now());
    if (cycles <= 0 || delay <= 0) return;
    // A loop count of the speaker routine is taken as half a microsecond:
    // the key click (10 x 1400) lasts 7 ms.
    const long long halfMicroseconds = static_cast<long long>(cycles) * delay;
    sleepUnlessTerminated(nanoseconds(halfMicroseconds * 500));
}

void TerminalBackend::bell() { display_.bell(); }

void TerminalBackend::pause(long counts) {
    // Each step of a wipe is seen before the pause after it.
    display_.flush(true, Clock::now());
    if (counts <= 0) return;
    sleepUnlessTerminated(nanoseconds(static_cast<long long>(counts) * 300));
}

// A termination request ends the sleep; the caller acts on it at its next
// safe point or key wait.
void TerminalBackend::sleepUnlessTerminated(nanoseconds length) {
    SleepUnlessStopped(length, [this] { return terminationRequested(); }, sleep_);
}

void TerminalBackend::suspend() {
    display_.flush(true, Clock::now());
    layers_.unwind();
    signals_.childRunning(true);
}

void TerminalBackend::resume() {
    signals_.childRunning(false);
    if (!layers_.empty()) return;
    takeTerminal();
    display_.resize(querySize());
}

Date TerminalBackend::today() { return ClockToday(); }

bool TerminalBackend::terminationRequested() const {
    return hungUp_ || leaveAsked_ || TerminationSignalled();
}

std::unique_ptr<Backend> MakeTerminalBackend(const EnvLookup& env, std::string& error) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "KESTRUM needs a terminal: standard input and output must both be one";
        return nullptr;
    }
    try {
        return std::make_unique<TerminalBackend>(STDIN_FILENO, STDOUT_FILENO, env);
    } catch (const std::runtime_error& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace kestrum::host
