// A change of 65,535 users while another program has USERS.BBS in hand:
// one that cuts the file short under the change, and one that writes whole
// records while the change turns a flag in them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;
namespace fs = std::filesystem;

constexpr long kUsers = 65535;
constexpr std::uint8_t kA1 = 0x01;
constexpr std::uint8_t kA2 = 0x02;

// The last change in the journal: whether it ended, and how many RECORD
// lines it holds.
struct LastChange {
    bool begun = false;
    bool ended = false;
    long recordLines = 0;
};

LastChange LastChangeOf(const std::string& journal) {
    LastChange last;
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" BEGIN #") == 19) {
            last = LastChange{true, false, 0};
        } else if (line.find(" END #") == 19) {
            last.ended = true;
        } else if (line.rfind("RECORD ", 0) == 0) {
            ++last.recordLines;
        }
    }
    return last;
}

class UserFileUnderAnotherProgram : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        std::vector<massedit::fixture::FixtureUser> users(static_cast<std::size_t>(kUsers));
        for (std::size_t i = 0; i < users.size(); ++i) users[i].name = "User " + std::to_string(i);
        before = massedit::fixture::EncodeFile(users);
    }
    void Fresh() {
        fs::remove_all(work);
        MakeWorkFolder(work);
        fs::remove(journalPath);
        WriteUsers(before);
    }
    std::string Journal() const { return testkit::ReadBytes(journalPath); }
    std::uintmax_t JournalSize() const {
        std::error_code ec;
        const auto size = fs::file_size(journalPath, ec);
        return ec ? 0 : size;
    }
    // Whether the run has ended (it is not waited for here).
    static bool Ended(pid_t pid) {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }
    // Waits until the journal holds at least `bytes` (its RECORD lines reach
    // it a batch at a time, just before the batch's bytes are stored), or
    // the run has ended.
    void WaitForJournal(std::uintmax_t bytes, pid_t pid) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && JournalSize() < bytes && !Ended(pid)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // A run of the program on the site: a subcommand's words, or the menus'
    // keys when there are none.
    testkit::RunOptions Options(const std::vector<std::string>& command, const std::string& keys) const {
        testkit::RunOptions options(keys, work, Environment());
        if (!command.empty()) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--yes", "--today", "12-22-2026"});
            options.arguments = arguments;
        }
        return options;
    }
    std::string before;
};

TEST_F(UserFileUnderAnotherProgram, AChangeOfAFileCutShortStopsAtItsNewEndAndSaysSo) {
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::uintmax_t journalBytes;  // how far the journal has come when the file is cut
        long cutTo;                   // the file's new length
    };
    const std::vector<Case> cases = {
        {"flag A1 on for everyone, cut to half after the first batch",
         {"flag", "A1", "on", "--where", "all"}, 100000, (kUsers / 2) * 1016},
        {"flag A1 on for everyone, cut inside a record after the second batch",
         {"flag", "A1", "on", "--where", "all"}, 1500000, 40000 * 1016 + 517},
        {"flag A1 on for everyone, cut to nothing", {"flag", "A1", "on", "--where", "all"}, 100000, 0},
        // The records past the new end read as nobody's: none is selected,
        // none is written, and the change still must not pass for done.
        {"credits for security 10 and above, cut to half", {"set", "credits=500", "--where", "security>=10"}, 100000,
         (kUsers / 2) * 1016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        testkit::StartedRun run(Options(c.command, ""));
        WaitForJournal(c.journalBytes, run.pid());
        ASSERT_EQ(::truncate(usersPath.c_str(), c.cutTo), 0) << "another program cuts the file short";
        const testkit::Run ended = run.wait();

        EXPECT_EQ(fs::file_size(usersPath), static_cast<std::uintmax_t>(c.cutTo)) << "nothing written past the new end";
        EXPECT_EQ(ended.exitStatus, 3) << ended.stderrText;
        EXPECT_NE(ended.stderrText.find("USERS.BBS: the file was cut short by another program"), std::string::npos)
            << ended.stderrText;
        EXPECT_EQ(ended.stdoutText.find("Changed"), std::string::npos) << ended.stdoutText;
        const LastChange last = LastChangeOf(Journal());
        EXPECT_TRUE(last.begun);
        EXPECT_FALSE(last.ended) << "the journal tells the change as cut short";
        EXPECT_GT(last.recordLines, 0);
        // What is left of the file holds the change or the bytes before it,
        // never anything else.
        const std::string after = ReadUsers();
        long other = 0;
        for (long at = 0; at < c.cutTo; ++at) {
            const std::size_t i = static_cast<std::size_t>(at);
            if (after[i] == before[i]) continue;
            const long field = at % 1016;
            if (field != R::flagsA && (field < R::credits || field >= R::credits + 4)) ++other;
        }
        EXPECT_EQ(other, 0);
    }
}

// The change turns one flag in the byte as the file holds it when the byte
// is stored. The other program here sets flag A2 in every whole record,
// read and written back while the change is stopped (SIGSTOP), so no write
// of its own can cross one of the change's: once just as a batch of the
// change's journal lines has reached the journal (its bytes worked out, not
// yet stored), once in the middle of the next batch's scan. It writes
// nothing after that, so a change that stores a byte worked out from what
// it read before either pass leaves the record without A2 for good.
TEST_F(UserFileUnderAnotherProgram, AFlagChangeKeepsEveryFlagAnotherProgramSetsMeanwhile) {
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string keys;
    };
    const std::vector<Case> cases = {
        {"the command line", {"flag", "A1", "on", "--where", "all"}, ""},
        // Greater Than Security 0, Flag A On, flag 1, the end line's key.
        {"the flag editor", {},
         "<Space> <Right> <Down> <Enter> 0 <Enter> <Right> <Down> <Down> <Down> <Down> <Down> <Enter> <Enter> "
         "<Space>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        testkit::StartedRun run(Options(c.command, c.keys));
        const std::string stat = "/proc/" + std::to_string(run.pid()) + "/stat";
        // The run's state: 'T' stopped, 'Z' ended (not yet waited for).
        auto state = [&] {
            std::ifstream in(stat);
            std::string pid, name, s;
            in >> pid >> name >> s;
            return s.empty() ? 'Z' : s[0];
        };
        int passes = 0;
        for (const bool atAFlush : {true, false}) {
            if (atAFlush) {
                WaitForJournal(100000, run.pid());
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (Ended(run.pid()) || ::kill(run.pid(), SIGSTOP) != 0) break;
            char now = state();
            while (now != 'T' && now != 'Z') {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                now = state();
            }
            if (now == 'Z') break;
            // Read while the change is stopped, then written back whole
            // records at a time with A2 set in each.
            const int fd = ::open(usersPath.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            std::string bytes(before.size(), '\0');
            ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
            for (long r = 0; r < kUsers; ++r) {
                char& flags = bytes[static_cast<std::size_t>(massedit::fixture::At(r, R::flagsA))];
                flags = static_cast<char>(flags | kA2);
            }
            constexpr std::size_t kRecordsAWrite = 64;
            for (std::size_t at = 0; at < bytes.size(); at += kRecordsAWrite * 1016) {
                const std::size_t n = std::min(kRecordsAWrite * 1016, bytes.size() - at);
                ASSERT_EQ(::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)), static_cast<ssize_t>(n));
            }
            ::close(fd);
            ++passes;
            ::kill(run.pid(), SIGCONT);
        }
        const testkit::Run ended = run.wait();
        ASSERT_EQ(passes, 2) << "the change ended before the other program was done";
        if (!c.command.empty()) {
            EXPECT_EQ(ended.exitStatus, 0) << ended.stderrText;
        }
        const std::string after = ReadUsers();
        ASSERT_EQ(after.size(), before.size());
        long lostA2 = 0, withoutA1 = 0;
        for (long r = 0; r < kUsers; ++r) {
            const auto flags = static_cast<std::uint8_t>(after[static_cast<std::size_t>(massedit::fixture::At(r, R::flagsA))]);
            lostA2 += (flags & kA2) == 0 ? 1 : 0;
            withoutA1 += (flags & kA1) == 0 ? 1 : 0;
        }
        EXPECT_EQ(lostA2, 0);
        EXPECT_EQ(withoutA1, 0);
        EXPECT_TRUE(LastChangeOf(Journal()).ended);
    }
}

}  // namespace
}  // namespace kestrum
