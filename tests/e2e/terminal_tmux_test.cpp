// The program on a real terminal: tmux runs it, keys are sent to the pane
// and the pane is read back. What the terminal shows must be what the
// headless run dumps, and the terminal must come back sane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

extern char** environ;

namespace kestrum {
namespace {

std::string TmuxPath() {
    for (const char* p : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"}) {
        if (::access(p, X_OK) == 0) return p;
    }
    return "";
}

// Runs a program to its end; gives what it wrote on standard output.
std::string Capture(const std::vector<std::string>& args) {
    testkit::TempDir scratch;
    const std::string out = scratch / "out.txt";
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return "";
    ::waitpid(pid, nullptr, 0);
    return testkit::ReadBytes(out);
}

std::vector<std::string> RightTrimmedLines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; lines.size() < count && std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether `stty -a` lists a setting as on (a word of its own, no "-").
bool SttyHas(const std::string& stty, const std::string& setting) {
    std::istringstream in(stty);
    for (std::string word; in >> word;) {
        if (word == setting) return true;
    }
    return false;
}

class TerminalInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        tmux_ = TmuxPath();
        if (tmux_.empty()) GTEST_SKIP() << "tmux is not installed";
        demo::InstallationOptions options;
        options.usageCfgDir = site_.work;
        demo::WriteInstallation(site_.drive, options);
        socket_ = site_.root / "tmux.sock";
    }

    void TearDown() override {
        if (!tmux_.empty()) Tmux({"kill-server"});
    }

    std::string Tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {tmux_, "-S", socket_});
        return Capture(args);
    }

    // The pane runs a script: the program (its process number noted), then
    // a look at the terminal settings it left behind.
    void Start(int cols = 80, int rows = 25) {
        const std::string script = site_.root / "run.sh";
        testkit::WriteBytes(script, "cd '" + site_.work + "'\n"
                                    "sh -c 'echo $$ > \"$0\"; exec env RA=\"C:\\\\RA\" KESTRUM_DRIVE_C=\"$1\" \"$2\"' '" +
                                        (site_.root / "pid.txt") + "' '" + site_.drive + "' '" + testkit::KestrumBinary() + "'\n"
                                    "stty -a > '" + (site_.root / "stty.txt") + "'\n"
                                    "sleep 30\n");
        Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), "sh " + script});
    }

    // What `stty -a` said once the program had ended.
    std::string SettingsAfterwards() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!testkit::Exists(site_.root / "stty.txt") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return testkit::ReadBytes(site_.root / "stty.txt");
    }

    std::string Pane() { return Tmux({"capture-pane", "-p", "-t", "0"}); }

    // Waits for the pane to show a text; the program runs at its own pace.
    bool WaitFor(const std::string& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Pane().find(wanted) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Keys(std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"send-keys", "-t", "0"});
        Tmux(keys);
    }

    // The demo installation is written over the site's drive C.
    testkit::Site site_;
    std::string socket_;
    std::string tmux_;
};

TEST_F(TerminalInTmux, ShowsWhatTheHeadlessRunDumpsAndGivesTheTerminalBack) {
    const testkit::Run headless = site_.Start("<Enter> <Left> <Down>");
    Start();
    ASSERT_TRUE(WaitFor("any key to continue")) << Pane();
    Keys({"Enter"});
    ASSERT_TRUE(WaitFor("MAIN MENU")) << Pane();
    Keys({"Left"});
    ASSERT_TRUE(WaitFor("VOICE Phone")) << Pane();
    Keys({"Down"});
    ASSERT_TRUE(WaitFor("EXACT SAME Birth Date")) << Pane();
    EXPECT_EQ(RightTrimmedLines(Pane(), 25), RightTrimmedLines(headless.dump, 25));

    // No QD.EXE here: the exit takes no key for it, and its last words,
    // written again on the terminal's own screen, name it.
    Keys({"Escape"});
    ASSERT_TRUE(WaitFor("-:Thankyou for using KESTRUM v1.02")) << Pane();
    ASSERT_TRUE(WaitFor("QD.EXE was not found in the working folder")) << Pane();
    const std::string stty = SettingsAfterwards();
    EXPECT_TRUE(SttyHas(stty, "icanon")) << stty;
    EXPECT_TRUE(SttyHas(stty, "echo")) << stty;
    EXPECT_TRUE(SttyHas(stty, "isig")) << stty;
}

TEST_F(TerminalInTmux, ATerminationSignalAtAMenuRestoresTheTerminal) {
    Start();
    ASSERT_TRUE(WaitFor("any key to continue")) << Pane();
    Keys({"Enter"});
    ASSERT_TRUE(WaitFor("MAIN MENU")) << Pane();
    const std::string pid = testkit::ReadBytes(site_.root / "pid.txt");
    ASSERT_FALSE(pid.empty());
    ::kill(std::stoi(pid), SIGTERM);
    const std::string stty = SettingsAfterwards();
    EXPECT_TRUE(SttyHas(stty, "icanon")) << stty;
    EXPECT_TRUE(SttyHas(stty, "echo")) << stty;
    EXPECT_EQ(Pane().find("MAIN MENU"), std::string::npos) << "the alternate screen is gone";
}

// Started on a terminal too small for the screen, the program shows only a
// notice; the title key typed then must not start the backup unseen.
TEST_F(TerminalInTmux, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
    Start(70, 20);
    ASSERT_TRUE(WaitFor("needs an 80 x 25 terminal")) << Pane();
    Keys({"Enter"});
    Keys({"Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
    ASSERT_TRUE(WaitFor("any key to continue")) << "still at the title: " << Pane();
    Keys({"Enter"});
    ASSERT_TRUE(WaitFor("MAIN MENU")) << Pane();
}

// Whether the program whose number the script noted has ended.
bool Ended(const std::string& pidText) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::kill(std::stoi(pidText), 0) != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Ctrl-C and Ctrl-\ end the program from any screen as a termination
// signal does, the terminal given back; at the notice that the terminal is
// too small, Escape and q do too.
TEST_F(TerminalInTmux, CtrlCAndCtrlBackslashLeaveAMenuAndEveryKeyOfAWayOutLeavesTheSizeNotice) {
    struct Case {
        const char* what;
        int cols, rows;
        std::vector<std::string> before;  // keys to the screen left from
        const char* shown;
        std::string key;
    };
    const Case cases[] = {
        {"Ctrl-C at a menu", 80, 25, {"Enter"}, "MAIN MENU", "C-c"},
        {"Ctrl-\\ at a menu", 80, 25, {"Enter"}, "MAIN MENU", "C-\\"},
        {"Ctrl-C at the title", 80, 25, {}, "any key to continue", "C-c"},
        {"q at the size notice", 80, 24, {}, "press q to leave", "q"},
        {"Escape at the size notice", 80, 24, {}, "press q to leave", "Escape"},
        {"Ctrl-C at the size notice", 70, 20, {}, "needs an 80 x 25 terminal", "C-c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server of its own for each case: a new session must not reach
        // the last one's server while it is still going away.
        Tmux({"kill-server"});
        socket_ = site_.root / ("tmux-" + std::string(1, static_cast<char>('a' + (&c - cases))) + ".sock");
        std::filesystem::remove(site_.root / "pid.txt");
        Start(c.cols, c.rows);
        if (!c.before.empty()) {
            ASSERT_TRUE(WaitFor("any key to continue")) << Pane();
            Keys(c.before);
        }
        ASSERT_TRUE(WaitFor(c.shown)) << Pane();
        const std::string pid = testkit::ReadBytes(site_.root / "pid.txt");
        ASSERT_FALSE(pid.empty());
        Keys({c.key});
        EXPECT_TRUE(Ended(pid)) << Pane();
        EXPECT_EQ(Pane().find(c.shown), std::string::npos) << "the program's screen is gone: " << Pane();
    }
}

// Alt+x reaches the program as Escape and x at once; the main menu ends the
// program on Escape, and must not on Alt+x.
TEST_F(TerminalInTmux, AnAltKeyAtAMenuIsIgnored) {
    Start();
    ASSERT_TRUE(WaitFor("any key to continue")) << Pane();
    Keys({"Enter"});
    ASSERT_TRUE(WaitFor("MAIN MENU")) << Pane();
    Keys({"M-x"});
    Keys({"Left"});
    ASSERT_TRUE(WaitFor("VOICE Phone")) << Pane();
    EXPECT_EQ(Pane().find("Thankyou for using"), std::string::npos) << Pane();
}

}  // namespace
}  // namespace kestrum
