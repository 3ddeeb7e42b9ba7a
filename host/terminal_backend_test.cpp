// The terminal back end on a pseudo-terminal: the test holds the master side
// and sees exactly what a terminal would get.
#include "host/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "host/key_decoder.h"
#include "host/terminal_write.h"
#include "host/test_terminal.h"

namespace kestrum::host {
namespace {

EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

class TerminalBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        winsize size{};
        size.ws_row = kRows;
        size.ws_col = kCols;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave_, &original_), 0);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        cells_.fill(0);
        for (int i = 0; i < kScreenBytes; i += 2) cells_[i] = ' ', cells_[i + 1] = 7;
    }

    void TearDown() override {
        backend_.reset();
        if (master_ >= 0) close(master_);
        close(slave_);
    }

    void start() { backend_ = std::make_unique<TerminalBackend>(slave_, slave_, FakeEnv({{"TERM", "xterm"}})); }

    // Everything the terminal got so far.
    std::string received() {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            pollfd wait{master_, POLLIN, 0};
            if (poll(&wait, 1, 20) <= 0) break;
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    void type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Polls as the program does until a key comes; bounded so a lost key
    // fails instead of hanging.
    std::optional<Key> nextKey() {
        for (int tries = 0; tries < 300; ++tries) {
            if (auto key = backend_->pollKey()) return key;
            backend_->idle();
        }
        return std::nullopt;
    }

    termios slaveMode() const {
        termios mode{};
        tcgetattr(slave_, &mode);
        return mode;
    }

    void expectOriginalMode() const {
        const termios now = slaveMode();
        EXPECT_EQ(now.c_lflag, original_.c_lflag);
        EXPECT_EQ(now.c_iflag, original_.c_iflag);
        EXPECT_EQ(now.c_oflag, original_.c_oflag);
        EXPECT_EQ(now.c_cflag, original_.c_cflag);
    }

    ScreenView view() const { return ScreenView{cells_.data(), 2, 3, true}; }

    int master_ = -1;
    int slave_ = -1;
    termios original_{};
    std::array<std::uint8_t, kScreenBytes> cells_{};
    std::unique_ptr<TerminalBackend> backend_;
};

bool Contains(const std::string& haystack, std::string_view needle) {
    return haystack.find(needle) != std::string::npos;
}

// Runs `act` on another thread after `delay`, unless the thread is stopped
// first (as it is when the returned object goes).
std::jthread Later(std::chrono::milliseconds delay, std::function<void()> act) {
    return std::jthread([delay, act = std::move(act)](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, stop, delay, [] { return false; });
        if (!stop.stop_requested()) act();
    });
}

TEST_F(TerminalBackendTest, TakesTheTerminalAndGivesItBack) {
    start();
    const termios raw = slaveMode();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    // Ctrl-C and Ctrl-\ interrupt; Ctrl-Z is a key, not a stop.
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_cc[VINTR], 3);
    EXPECT_EQ(raw.c_cc[VQUIT], 0x1C);
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    const std::string setup = received();
    EXPECT_TRUE(Contains(setup, "\x1B[?1049h"));
    EXPECT_TRUE(Contains(setup, "\x1B[?25l"));

    cells_[0] = 'H', cells_[2] = 'i', cells_[4] = 0xC4;
    backend_->present(view(), true);
    testing::TestTerminal terminal(kRows, kCols, true);
    terminal.feed(received());
    EXPECT_EQ(terminal.rowText(0).substr(0, 5), "Hi─");
    EXPECT_TRUE(terminal.cursorShown());
    EXPECT_EQ(terminal.cursorRow(), 2);
    EXPECT_EQ(terminal.cursorCol(), 3);

    backend_.reset();
    const std::string restore = received();
    EXPECT_TRUE(Contains(restore, "\x1B[?25h"));
    EXPECT_TRUE(Contains(restore, "\x1B[0 q"));
    EXPECT_TRUE(Contains(restore, "\x1B[0m"));
    EXPECT_TRUE(Contains(restore, "\x1B[?1049l"));
    EXPECT_LT(restore.find("\x1B[?25h"), restore.find("\x1B[?1049l"));
    expectOriginalMode();
}

TEST_F(TerminalBackendTest, KeysArriveDecoded) {
    start();
    type("\x1B[Ax\r\x1B[2~");
    EXPECT_EQ(nextKey(), (Key{scan::kUp, true}));
    EXPECT_EQ(nextKey(), (Key{'x', false}));
    EXPECT_EQ(nextKey(), (Key{13, false}));
    EXPECT_EQ(nextKey(), (Key{scan::kIns, true}));

    type("\x1B");  // a lone Escape comes once the timeout passed
    EXPECT_EQ(nextKey(), (Key{27, false}));
}

// The console keeps the Insert state; the terminal's cursor takes its shape
// from each view: an underline, a block while Insert is on.
TEST_F(TerminalBackendTest, CursorShapeFollowsTheViewsInsertState) {
    start();
    testing::TestTerminal terminal(kRows, kCols, true);
    for (const bool insertOn : {false, true, false}) {
        ScreenView screen = view();
        screen.insertOn = insertOn;
        backend_->present(screen, true);
        terminal.feed(received());
        EXPECT_EQ(terminal.cursorShape(), insertOn ? 2 : 4) << "Insert " << (insertOn ? "on" : "off");
    }
}

TEST_F(TerminalBackendTest, DiscardTypeaheadDropsWaitingKeys) {
    start();
    type("abc");
    ASSERT_EQ(nextKey(), (Key{'a', false}));
    backend_->discardTypeahead();
    EXPECT_EQ(backend_->pollKey(), std::nullopt);
    type("d");
    EXPECT_EQ(nextKey(), (Key{'d', false}));
}

TEST_F(TerminalBackendTest, SuspendGivesANormalTerminalAndResumeRepaints) {
    start();
    backend_->present(view(), true);
    received();

    backend_->suspend();
    EXPECT_TRUE(Contains(received(), "\x1B[?1049l"));
    expectOriginalMode();

    backend_->resume();
    EXPECT_EQ(slaveMode().c_lflag & (ICANON | ECHO), 0u);
    EXPECT_TRUE(Contains(received(), "\x1B[?1049h"));
    backend_->present(view(), true);
    EXPECT_TRUE(Contains(received(), "\x1B[2J"));
}

TEST_F(TerminalBackendTest, ResizeSignalRedrawsForTheNewSize) {
    start();
    backend_->present(view(), true);
    received();
    winsize small{};
    small.ws_row = 20;
    small.ws_col = 60;
    ioctl(master_, TIOCSWINSZ, &small);
    raise(SIGWINCH);
    backend_->present(view(), false);
    EXPECT_TRUE(Contains(received(), "KESTRUM needs an 80 x 25 terminal; this one is 60x20"));
}

// Keys typed while only the too-small notice shows would act on a screen
// the sysop cannot see: they are dropped, and keys count again once the
// terminal is large enough.
TEST_F(TerminalBackendTest, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
    winsize size{};
    size.ws_row = 20;
    size.ws_col = 70;
    ioctl(master_, TIOCSWINSZ, &size);
    start();
    backend_->present(view(), true);
    EXPECT_TRUE(Contains(received(), "needs an 80 x 25 terminal"));
    type("\x1B[C\r");
    // Polled for a while, so the typed bytes have surely been read.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(backend_->pollKey(), std::nullopt) << "poll " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    raise(SIGWINCH);
    type("x");
    EXPECT_EQ(nextKey(), (Key{'x', false}));
}

TEST_F(TerminalBackendTest, TerminationSignalOnlyRaisesTheFlag) {
    start();
    EXPECT_FALSE(backend_->terminationRequested());
    raise(SIGTERM);
    EXPECT_TRUE(backend_->terminationRequested());
    EXPECT_EQ(slaveMode().c_lflag & ICANON, 0u);  // still ours until the program leaves
}

// BBS terminals such as SyncTERM move to the next line as soon as the last
// column is written: at the bottom right cell that scrolls the whole screen
// unless wrapping is off while the program draws.
TEST_F(TerminalBackendTest, BottomRightCellDoesNotScrollATerminalThatWrapsAtOnce) {
    start();
    for (int i = 0; i < kScreenBytes; i += 2) cells_[i] = 0xDB;
    cells_[0] = 'T';
    cells_[kScreenBytes - 2] = 'Z';
    backend_->present(view(), true);
    testing::TestTerminal terminal(kRows, kCols, true, testing::TestTerminal::Wrap::Immediate);
    terminal.feed(received());
    EXPECT_EQ(terminal.scrolls(), 0);
    EXPECT_EQ(terminal.at(0, 0).glyph, "T");
    EXPECT_EQ(terminal.at(kRows - 1, kCols - 1).glyph, "Z");

    backend_.reset();
    terminal.feed(received());
    EXPECT_TRUE(terminal.autowrap());  // the shell gets its wrapping back
}

// A terminal closed under the program without a SIGHUP (it was not the
// controlling terminal, or the signal went elsewhere) must end the run, not
// leave it polling a dead descriptor at full speed.
TEST_F(TerminalBackendTest, HangUpEndsTheRun) {
    start();
    close(master_);
    master_ = -1;
    for (int tries = 0; tries < 5 && !backend_->terminationRequested(); ++tries) {
        EXPECT_EQ(backend_->pollKey(), std::nullopt);
        backend_->idle();
    }
    EXPECT_TRUE(backend_->terminationRequested());
}

// ---- the key wait ----------------------------------------------------------------

// Where a wait that should end does not, the test types a key after this
// long, so it fails instead of hanging.
constexpr std::chrono::seconds kRescue{10};

// A program left at a menu must not wake on its own: a wait that woke every
// few milliseconds would return here dozens of times before the key.
TEST_F(TerminalBackendTest, TheKeyWaitLastsUntilAKeyComes) {
    start();
    backend_->present(view(), true);
    received();
    int idles = 0;
    std::optional<Key> key;
    {
        const auto typist = Later(std::chrono::milliseconds(1000), [this] { type("x"); });
        while (!(key = backend_->pollKey()) && idles < 1000) {
            backend_->idle();
            ++idles;
        }
    }
    EXPECT_EQ(key, (Key{'x', false}));
    EXPECT_LT(idles, 20);
}

// A lone Escape is told from the start of a sequence only by the timeout:
// the wait must end for it without another key.
TEST_F(TerminalBackendTest, TheKeyWaitEndsForALoneEscapesTimeout) {
    start();
    backend_->present(view(), true);
    received();

    int idles = 0;
    std::optional<Key> key;
    {
        // Completed into an arrow key only if the timeout never came.
        const auto rescue = Later(kRescue, [this] { type("[A"); });
        type("\x1B");
        while (!(key = backend_->pollKey()) && idles < 1000) {
            backend_->idle();
            ++idles;
        }
    }
    EXPECT_EQ(key, (Key{27, false}));
    EXPECT_LT(idles, 20);
}

// The frame cap holds a frame back when it comes just after another; it must
// go out while the program waits for a key, not with the key.
TEST_F(TerminalBackendTest, AFrameHeldBackGoesOutDuringTheKeyWait) {
    start();
    // For certain held back when both frames came within one interval.
    bool heldBack = false;
    for (int tries = 0; tries < 100 && !heldBack; ++tries) {
        received();
        const auto before = std::chrono::steady_clock::now();
        cells_[0] = 'P';
        backend_->present(view(), true);
        cells_[0] = 'Q';
        backend_->present(view(), false);
        heldBack = std::chrono::steady_clock::now() - before < TerminalDisplay::kFrameInterval;
    }
    ASSERT_TRUE(heldBack);

    // Once the terminal shows the held-back frame, the watcher types x; if it
    // never does, y comes instead.
    const auto watcher = std::jthread([this](std::stop_token stop) {
        std::string shown;
        const auto deadline = std::chrono::steady_clock::now() + kRescue;
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{master_, POLLIN, 0};
            char buffer[4096];
            if (poll(&wait, 1, 50) <= 0) continue;
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0) shown.append(buffer, static_cast<std::size_t>(got));
            if (Contains(shown, "Q")) {
                type("x");
                return;
            }
        }
        if (!stop.stop_requested()) type("y");
    });
    int idles = 0;
    std::optional<Key> key;
    while (!(key = backend_->pollKey()) && idles < 1000) {
        backend_->idle();
        ++idles;
    }
    EXPECT_EQ(key, (Key{'x', false}));
}

TEST_F(TerminalBackendTest, VideoKindFollowsTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        int kind;
    };
    const Case cases[] = {{{{"TERM", "xterm"}}, 1}, {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, 0}, {{{"TERM", "dumb"}}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        TerminalBackend backend(slave_, slave_, FakeEnv(c.env));
        EXPECT_EQ(backend.videoKind(), c.kind);
    }
}

void Drain(int master, std::string& output) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(master, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
}

// Runs `body` in a child on the pseudo-terminal; returns its wait status.
// A child that stops is continued, with "<stopped>" put in the output there.
template <typename Body>
int InChild(Body body, std::string& output, int master, const std::function<void()>& whileStopped = nullptr) {
    const bool stopAndContinue = whileStopped != nullptr;
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // a process group of its own may be stopped
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, stopAndContinue ? WUNTRACED : 0);
    if (stopAndContinue && WIFSTOPPED(status)) {
        Drain(master, output);
        output += "<stopped>";
        whileStopped();
        kill(child, SIGCONT);
        waitpid(child, &status, 0);
    }
    Drain(master, output);
    return status;
}

TEST_F(TerminalBackendTest, FatalSignalRestoresTheTerminalThenKills) {
    std::string output;
    const int status = InChild(
        [this] {
            TerminalBackend backend(slave_, slave_, FakeEnv({{"TERM", "xterm"}}));
            std::abort();
        },
        output, master_);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_TRUE(Contains(output, "\x1B[?1049h"));
    EXPECT_TRUE(Contains(output, "\x1B[?1049l"));
    EXPECT_TRUE(Contains(output, "\x1B[?25h"));
    EXPECT_TRUE(Contains(output, "\x1B[?7h"));
    expectOriginalMode();
}

TEST_F(TerminalBackendTest, StopGivesTheTerminalBackAndContinueTakesIt) {
    std::string output;
    const int status = InChild(
        [this] {
            TerminalBackend backend(slave_, slave_, FakeEnv({{"TERM", "xterm"}}));
            const char marker[] = "<before>";
            write(slave_, marker, sizeof marker - 1);
            raise(SIGTSTP);
            // Continued: raw again, and the next frame repaints everything.
            termios mode{};
            tcgetattr(slave_, &mode);
            if (mode.c_lflag & ICANON) _exit(3);
            std::array<std::uint8_t, kScreenBytes> cells{};
            backend.present(ScreenView{cells.data(), 0, 0, false}, true);
            backend.present(ScreenView{cells.data(), 0, 0, false}, true);
        },
        output, master_, [this] { expectOriginalMode(); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::size_t stopped = output.find("<stopped>");
    ASSERT_NE(stopped, std::string::npos);
    const std::string beforeStop = output.substr(0, stopped);
    const std::string afterStop = output.substr(stopped);
    ASSERT_TRUE(Contains(beforeStop, "<before>"));
    EXPECT_TRUE(Contains(beforeStop.substr(beforeStop.find("<before>")), "\x1B[?1049l"));
    EXPECT_TRUE(Contains(afterStop, "\x1B[?1049h"));
    EXPECT_EQ(afterStop.find("\x1B[2J"), afterStop.rfind("\x1B[2J"));  // one repaint, not two
    EXPECT_TRUE(Contains(afterStop, "\x1B[2J"));
    expectOriginalMode();
}

// The race an endless wait must not lose: a signal taken after the flags
// were read but before the wait begins. A due frame's write stands between
// the two and holds signals back while it lasts; with the terminal's output
// stopped (as by Ctrl-S) the write lasts until the signal is waiting.
TEST_F(TerminalBackendTest, ASignalJustBeforeTheWaitBeginsStillEndsIt) {
    start();
    bool heldBack = false;
    for (int tries = 0; tries < 100 && !heldBack; ++tries) {
        received();
        const auto before = std::chrono::steady_clock::now();
        cells_[0] = 'P';
        backend_->present(view(), true);
        cells_[0] = 'Q';
        backend_->present(view(), false);
        heldBack = std::chrono::steady_clock::now() - before < TerminalDisplay::kFrameInterval;
    }
    ASSERT_TRUE(heldBack);
    std::this_thread::sleep_for(2 * TerminalDisplay::kFrameInterval);  // due when the wait is entered
    ASSERT_EQ(tcflow(slave_, TCOOFF), 0);

    const pthread_t waiter = pthread_self();
    {
        const auto reader = Later(std::chrono::milliseconds(100), [&] {
            pthread_kill(waiter, SIGWINCH);
            tcflow(slave_, TCOON);
        });
        const auto rescue = Later(kRescue, [this] { type("x"); });
        backend_->idle();
    }
    EXPECT_EQ(backend_->pollKey(), std::nullopt) << "only the rescue's key ended the wait";
}

// A signal while the back end waits for a key ends the wait, and what the
// program does next (a look for termination, then a frame) handles it.
TEST_F(TerminalBackendTest, ASignalEndsTheKeyWaitAndIsHandled) {
    struct Case {
        const char* what;
        int signal;
        bool shrinkFirst;           // the terminal is made 60 x 20 before the signal
        bool ends;                  // a termination request follows
        const char* shownAfterwards;  // in what the terminal gets after the wait
    };
    const Case cases[] = {
        {"a resize redraws for the new size", SIGWINCH, true, false, "this one is 60x20"},
        {"a continue repaints", SIGCONT, false, false, "\x1B[2J"},
        {"a stop gives the terminal back, the continue repaints", SIGTSTP, false, false, "\x1B[2J"},
        {"a termination request", SIGTERM, false, true, ""},
        {"a hang-up", SIGHUP, false, true, ""},
    };
    constexpr std::string_view kWaiting = "<waiting>";
    for (const Case& c : cases) {
        std::string output;
        // In a child: a termination flag stays raised for the process, and a
        // stop stops the whole process.
        const int status = InChild(
            [&] {
                int result = 0;
                {
                    TerminalBackend backend(slave_, slave_, FakeEnv({{"TERM", "xterm"}}));
                    backend.present(view(), true);
                    WriteAll(slave_, kWaiting);
                    std::atomic<bool> sent{false};
                    {
                        const auto sender = Later(std::chrono::milliseconds(100), [&] {
                            if (c.shrinkFirst) {
                                winsize small{};
                                small.ws_row = 20;
                                small.ws_col = 60;
                                ioctl(master_, TIOCSWINSZ, &small);
                            }
                            sent.store(true);
                            kill(getpid(), c.signal);
                        });
                        const auto rescue = Later(kRescue, [&] { WriteAll(master_, "x"); });
                        backend.idle();
                        if (sent.load()) result |= 1;
                    }
                    if (backend.pollKey()) result &= ~1;  // the rescue ended it, not the signal
                    if (backend.terminationRequested()) result |= 2;
                    backend.present(view(), true);
                }
                _exit(result);
            },
            output, master_, c.signal == SIGTSTP ? std::function<void()>([] {}) : nullptr);
        winsize full{};
        full.ws_row = kRows;
        full.ws_col = kCols;
        ioctl(master_, TIOCSWINSZ, &full);

        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status) & 1, 1) << c.what << ": the signal ended the wait";
        EXPECT_EQ((WEXITSTATUS(status) & 2) != 0, c.ends) << c.what;
        const std::size_t waiting = output.find(kWaiting);
        ASSERT_NE(waiting, std::string::npos) << c.what;
        EXPECT_TRUE(Contains(output.substr(waiting), c.shownAfterwards)) << c.what;
        if (c.signal == SIGTSTP) {
            EXPECT_TRUE(Contains(output.substr(waiting), "<stopped>")) << c.what;
        }
    }
}

// ---- tones and pauses ----------------------------------------------------------

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(SleepUnlessStopped, SleepsInSlicesAndEndsOnceStopIsTrue) {
    // requestAt: the slice (from 1) during which termination is requested;
    // 0 never, -1 before the first. cutAt: a slice another signal cuts to a
    // quarter, whose rest is still slept.
    struct Case {
        const char* what;
        int requestAt;
        int cutAt;
        std::vector<nanoseconds> slices;
        bool whole;
    };
    const milliseconds two(2);
    const Case cases[] = {
        {"no request: the whole length", 0, 0, {two, two, two, milliseconds(1)}, true},
        {"a request during a slice", 2, 0, {two, two}, false},
        {"another signal only shortens a slice", 0, 2, {two, two, two, two, std::chrono::microseconds(500)}, true},
        {"a request made before", -1, 0, {}, false},
    };
    for (const Case& c : cases) {
        bool requested = c.requestAt == -1;
        std::vector<nanoseconds> asked;
        const bool whole = SleepUnlessStopped(
            milliseconds(7), [&] { return requested; },
            [&](nanoseconds length) {
                asked.push_back(length);
                const int slice = static_cast<int>(asked.size());
                if (slice == c.requestAt) requested = true;
                return slice == c.cutAt ? length / 4 : length;
            });
        EXPECT_EQ(whole, c.whole) << c.what;
        EXPECT_EQ(asked, c.slices) << c.what;
    }
}

TEST(SleepOnce, ASignalEndsItEvenWhenItsHandlerAsksForRestarts) {
    struct sigaction quiet {};
    struct sigaction previous {};
    quiet.sa_handler = [](int) {};
    quiet.sa_flags = SA_RESTART;
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGALRM, &quiet, &previous);
    itimerval soon{};
    soon.it_value.tv_usec = 10000;
    setitimer(ITIMER_REAL, &soon, nullptr);
    const nanoseconds slept = SleepOnce(std::chrono::seconds(20));
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_LT(slept, std::chrono::seconds(20));
    EXPECT_GT(slept, nanoseconds::zero());
}

TEST_F(TerminalBackendTest, ATerminationSignalEndsATonesAndAPausesSleep) {
    // A tone of 10 ms and a pause of 30 ms: 5 and 15 slices of 2 ms.
    struct Case {
        const char* what;
        bool tone;
        int signalAt;  // the slice during which SIGTERM comes; 0 never
        int slices;
    };
    const Case cases[] = {
        {"a whole tone", true, 0, 5},
        {"a tone cut short", true, 2, 2},
        {"a whole pause", false, 0, 15},
        {"a pause cut short", false, 2, 2},
    };
    for (const Case& c : cases) {
        std::string output;
        // In a child: the termination flag stays raised for the process.
        const int status = InChild(
            [&] {
                int slices = 0;
                {
                    TerminalBackend backend(slave_, slave_, FakeEnv({{"TERM", "xterm"}}), [&](nanoseconds length) {
                        if (++slices == c.signalAt) raise(SIGTERM);
                        return length;
                    });
                    if (c.tone) {
                        backend.tone(20, 1000);
                    } else {
                        backend.pause(100000);
                    }
                }
                _exit(slices);
            },
            output, master_);
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), c.slices) << c.what;
    }
}

TEST(MakeTerminalBackend, RefusesWithoutATerminal) {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "run with a terminal";
    std::string error;
    EXPECT_EQ(MakeTerminalBackend(FakeEnv({}), error), nullptr);
    EXPECT_TRUE(Contains(error, "terminal"));
}

}  // namespace
}  // namespace kestrum::host
