// The command line on a real terminal. A write asked there: tmux runs the
// program with the pane as its standard input, the question shows there and
// the answer typed decides; no answer but y writes anything. And --quiet: on
// a pseudo-terminal as standard error, nothing but errors is written there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

// Drives the built program inside a tmux pane and reads the screen back, because the question is
// put only when standard input is a terminal. Start writes a shell script and opens it in a new
// tmux server; WaitFor polls the pane for a text; Tmux sends the keys; ExitStatus reads the number
// the script leaves in a file. The calls go in that order, and a new Start ends the session before
// it. environ, declared here, gives tmux the environment of the test itself.
extern char** environ;

namespace kestrum {
namespace {

using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;

// The first of the usual places with an executable tmux, or an empty string, on which SetUp skips
// the tests.
std::string TmuxPath() {
    for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"}) {
        if (::access(p, X_OK) == 0) return p;
    }
    return "";
}

class CliOnATerminal : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    std::string tmux = TmuxPath();
    // Empty until the first Start, which is how TearDown knows whether there is a server to end.
    std::string socket;
    int sessions = 0;

    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with socket empty.
        if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
        WriteConfig();
        before = EncodeFile({{"Al Hundred", 100, "01-01-70", 0, 0, {0, 1, 2, 3}},
                             {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}}});
        WriteUsers(before);
    }
    void TearDown() override {
        if (!socket.empty()) Tmux({"kill-server"});
    }

    // Runs one tmux command and waits for it, so its output is complete in tmux.out on return. The
    // command's own exit status is dropped: callers judge by what the pane shows.
    void Tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {tmux, "-S", socket});
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not change from here until the
        // spawn.
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Truncated for each command, so Pane finds only its own capture in the file.
        posix_spawn_file_actions_addopen(&actions, 1, (root / "tmux.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // The program in a pane of a server of its own (one shutting down
    // cannot be asked for the next), its exit status written when it ends.
    void Start(const std::string& arguments) {
        if (!socket.empty()) Tmux({"kill-server"});
        // The counter makes the names differ: tmux1.sock, then tmux2.sock.
        socket = root / ("tmux" + std::to_string(++sessions) + ".sock");
        // The script saves the status of the program as soon as it ends, then sleeps so that the
        // pane stays open and its last lines can still be read.
        testkit::WriteBytes(root / "run.sh", "cd '" + work + "'\nRA='C:\\RA' KESTRUM_DRIVE_C='" + drive + "' '" +
                                                 testkit::KestrumBinary() + "' " + arguments +
                                                 "\necho $? > '" + (root / "status.txt") + "'\nsleep 30\n");
        // A status left by the session before would let ExitStatus return too early with the wrong
        // number.
        std::filesystem::remove(root / "status.txt");
        // The empty configuration keeps a user's own tmux settings out. At 120 columns the 63
        // characters of the longest question stay on one line; a wrapped one would not be found by
        // WaitFor.
        Tmux({"-f", "/dev/null", "new-session", "-d", "-x", "120", "-y", "25", "sh " + (root / "run.sh")});
    }

    std::string Pane() const {
        Tmux({"capture-pane", "-p", "-t", "0"});
        return testkit::ReadBytes(root / "tmux.out");
    }

    // Looks every 50 milliseconds for up to ten seconds, and returns as soon as the text shows.
    bool WaitFor(const std::string& wanted) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Pane().find(wanted) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int ExitStatus() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!testkit::Exists(root / "status.txt") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The shell creates the file before echo writes into it, so existing is not yet the same
        // as filled.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The leading 0 gives stoi a digit even for an empty file, where it would throw; "0"
        // before "3" still reads as 3.
        return std::stoi("0" + testkit::ReadBytes(root / "status.txt"));
    }
};

TEST_F(CliOnATerminal, AWriteIsAskedAndOnlyYesWrites) {
    for (const char* answer : {"n", "", "yes please"}) {
        SCOPED_TRACE(answer);
        Start("set credits=77 --where all");
        ASSERT_TRUE(WaitFor("Change 2 users of C:\\RA\\MSGBASE\\USERS.BBS (credits = 77) (y/N)?")) << Pane();
        if (*answer) Tmux({"send-keys", "-t", "0", "-l", answer});
        Tmux({"send-keys", "-t", "0", "Enter"});
        EXPECT_EQ(ExitStatus(), 0);
        EXPECT_TRUE(WaitFor("Nothing written.")) << Pane();
        EXPECT_EQ(Difference(before, ReadUsers()), "");
        EXPECT_FALSE(testkit::Exists(journalPath));
    }
    Start("set credits=77 --where all");
    ASSERT_TRUE(WaitFor("(y/N)?")) << Pane();
    Tmux({"send-keys", "-t", "0", "y", "Enter"});
    EXPECT_EQ(ExitStatus(), 0);
    EXPECT_TRUE(WaitFor("Changed 2 of 2 selected users: credits = 77")) << Pane();
    EXPECT_NE(Difference(before, ReadUsers()), "");
}

// The full-screen program that cannot start says where it looked, on the
// terminal's own screen once it is back, and ends as it always has: the
// sysop has read why.
TEST_F(CliOnATerminal, AFullScreenStartWithoutConfigSaysWhereAndExitsZero) {
    std::filesystem::remove(drive + "/RA/CONFIG.RA");
    Start("");
    EXPECT_TRUE(WaitFor("Cannot locate CONFIG.RA. Terminating program")) << Pane();
    EXPECT_EQ(ExitStatus(), 0);
    EXPECT_NE(Pane().find("C:\\RA\\CONFIG.RA (/"), std::string::npos) << Pane();
}

// What a run left on a terminal of its own: standard input and standard
// error on a pseudo-terminal that the test reads, standard output in a file.
struct TerminalRun {
    int exitStatus = -1;
    std::string terminal;
    std::string stdoutText;
};

TerminalRun RunOnAPseudoTerminal(const std::string& cwd, std::vector<std::string> environment,
                                 const std::vector<std::string>& arguments, const std::string& stdoutPath) {
    TerminalRun out;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return out;
    }
    // Held open here as well, so that what the program wrote stays to be
    // read after it has ended.
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int stdoutFile = ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> args{testkit::KestrumBinary()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    environment.push_back("PATH=/usr/bin:/bin");
    environment.push_back("TERM=xterm");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0 || ::dup2(slave, 0) < 0 || ::dup2(slave, 2) < 0 || ::dup2(stdoutFile, 1) < 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(stdoutFile);
    const auto read = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
            out.terminal.append(buffer, static_cast<std::size_t>(n));
        }
    };
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) read();
    }
    read();
    ::close(slave);
    ::close(master);
    out.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.stdoutText = testkit::ReadBytes(stdoutPath);
    return out;
}

// On a terminal, and on a user base large enough for a progress bar, a
// subcommand tells its progress and counts on standard error; with --quiet
// nothing reaches it, and standard output is as it was.
class CliQuietOnATerminal : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        demo::InstallationOptions options;
        options.userCount = 6000;
        demo::WriteInstallation(drive, options);
    }
};

TEST_F(CliQuietOnATerminal, QuietLeavesStandardErrorEmpty) {
    struct Case {
        std::vector<std::string> arguments;
        const char* shownWithoutQuiet;
    };
    const Case cases[] = {
        {{"check", "password"}, "; report PASS.DUP"},
        {{"check", "dob", "voice", "--no-report", "--csv"}, "voice: "},
        {{"users", "--fields", "name,security"}, "Reading users ["},
        {{"set", "credits=5", "--where", "all", "--dry-run"}, "would change (credits = 5); nothing written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        std::vector<std::string> loudly = c.arguments;
        loudly.insert(loudly.end(), {"--today", "12-22-2026"});
        std::vector<std::string> quietly = loudly;
        quietly.push_back("--quiet");
        const TerminalRun loud = RunOnAPseudoTerminal(work, Environment(), loudly, root / "loud.out");
        const TerminalRun quiet = RunOnAPseudoTerminal(work, Environment(), quietly, root / "quiet.out");
        EXPECT_EQ(loud.exitStatus, 0) << loud.terminal;
        EXPECT_NE(loud.terminal.find(c.shownWithoutQuiet), std::string::npos) << loud.terminal;
        EXPECT_EQ(quiet.exitStatus, 0);
        EXPECT_EQ(quiet.terminal, "");
        EXPECT_FALSE(quiet.stdoutText.empty());
        EXPECT_EQ(quiet.stdoutText, loud.stdoutText);
    }
    // An error still is.
    std::filesystem::remove(usersPath);
    const TerminalRun failed =
        RunOnAPseudoTerminal(work, Environment(), {"check", "password", "--quiet"}, root / "failed.out");
    EXPECT_EQ(failed.exitStatus, 3);
    EXPECT_EQ(failed.terminal,
              "kestrum: Opening C:\\RA\\MSGBASE\\USERS.BBS: the file does not exist (= " + usersPath + ")\r\n");
}

}  // namespace
}  // namespace kestrum
