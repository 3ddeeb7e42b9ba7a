// A write from the command line asked on a real terminal: tmux runs the
// program with the pane as its standard input, the question shows there and
// the answer typed decides. No answer but y writes anything.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

extern char** environ;

namespace kestrum {
namespace {

using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;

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
    std::string socket;
    int sessions = 0;

    void SetUp() override {
        if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
        WriteConfig();
        before = EncodeFile({{"Al Hundred", 100, "01-01-70", 0, 0, {0, 1, 2, 3}},
                             {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}}});
        WriteUsers(before);
    }
    void TearDown() override {
        if (!socket.empty()) Tmux({"kill-server"});
    }

    void Tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {tmux, "-S", socket});
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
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
        socket = root / ("tmux" + std::to_string(++sessions) + ".sock");
        testkit::WriteBytes(root / "run.sh", "cd '" + work + "'\nRA='C:\\RA' KESTRUM_DRIVE_C='" + drive + "' '" +
                                                 testkit::KestrumBinary() + "' " + arguments +
                                                 "\necho $? > '" + (root / "status.txt") + "'\nsleep 30\n");
        std::filesystem::remove(root / "status.txt");
        Tmux({"-f", "/dev/null", "new-session", "-d", "-x", "120", "-y", "25", "sh " + (root / "run.sh")});
    }

    std::string Pane() const {
        Tmux({"capture-pane", "-p", "-t", "0"});
        return testkit::ReadBytes(root / "tmux.out");
    }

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
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
        EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.LOG"));
    }
    Start("set credits=77 --where all");
    ASSERT_TRUE(WaitFor("(y/N)?")) << Pane();
    Tmux({"send-keys", "-t", "0", "y", "Enter"});
    EXPECT_EQ(ExitStatus(), 0);
    EXPECT_TRUE(WaitFor("Changed 2 of 2 selected users: credits = 77")) << Pane();
    EXPECT_NE(Difference(before, ReadUsers()), "");
}

}  // namespace
}  // namespace kestrum
