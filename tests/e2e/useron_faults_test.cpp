// USERON.BBS as no caller list at all: a FIFO, a link to a device, a
// folder, a file far too large, a file not of whole records. Every write,
// from the command line and from the menus, reads it first; each such file
// is refused at once in words that say what it is, and the user file is
// left as it was. Each run has ten seconds: a program that waits on the
// FIFO is killed and fails the test rather than hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;

const std::vector<std::string> kTimeout{"/usr/bin/timeout", "10"};

struct Fault {
    const char* what;
    std::function<void(const std::string& path)> make;
    std::string problem;  // after "C:\RA\USERON.BBS "
};

void Sparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

const Fault kFaults[] = {
    {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
     "is not a regular file (a FIFO)"},
    {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
     "is not a regular file (a character device, through a link to /dev/zero)"},
    {"a folder", [](const std::string& p) { fs::create_directories(p); }, "is not a regular file (a folder)"},
    {"a sparse 2 GB file", [](const std::string& p) { Sparse(p, off_t{1} << 31); },
     "holds 2147483648 bytes, more than 255 lines' records (54570 bytes)"},
    {"a sparse 4.28 GB file", [](const std::string& p) { Sparse(p, 4280000000); },
     "holds 4280000000 bytes, more than 255 lines' records (54570 bytes)"},
    {"not whole records", [](const std::string& p) { testkit::WriteBytes(p, std::string(214 + 100, '\0')); },
     "is not a whole number of 214-byte records (314 bytes)"},
};

class UseronFaults : public ::testing::Test, protected testkit::Site {
protected:
    std::string useron = drive + "/RA/USERON.BBS";
    std::string before;

    void SetUp() override {
        WriteConfig();
        before = EncodeFile({{"Al Hundred", 100, "01-01-70", 0, 0, {0, 0, 0, 0}},
                             {"Di Five", 500, "04-04-00", 0, 0, {0, 0, 0, 0}}});
        WriteUsers(before);
    }
    void Plant(const Fault& f) {
        fs::remove_all(useron);
        f.make(useron);
    }
    testkit::Run Cli(const std::vector<std::string>& arguments) const {
        testkit::RunOptions options({}, work, Environment());
        options.arguments = arguments;
        options.wrapper = kTimeout;
        return testkit::RunKestrum(options);
    }
    testkit::Run Screen(const std::string& keys) const { return Start(keys, kTimeout); }
};

TEST_F(UseronFaults, TheCommandLineRefusesEveryWriteAndSaysWhatTheFileIs) {
    // A change to undo, made while USERON.BBS was sound.
    ASSERT_EQ(Cli({"set", "credits=5", "--where", "security=100", "--yes"}).exitStatus, 0);
    before = ReadUsers();
    const std::vector<std::string> writes[] = {
        {"set", "credits=1", "--where", "all", "--yes"},
        {"flags", "on", "--yes"},
        {"undo", "--yes"},
        {"restore", "--yes"},
    };
    for (const Fault& f : kFaults) {
        Plant(f);
        for (const auto& command : writes) {
            SCOPED_TRACE(std::string(f.what) + ": " + command[0]);
            const testkit::Run run = Cli(command);
            EXPECT_EQ(run.exitStatus, 3) << "124 is the timeout's: " << run.stderrText;
            EXPECT_NE(run.stderrText.find("kestrum: C:\\RA\\USERON.BBS " + f.problem +
                                          ", so KESTRUM cannot tell whether a caller is on line"),
                      std::string::npos)
                << run.stderrText;
            EXPECT_NE(run.stderrText.find("has not been touched"), std::string::npos) << run.stderrText;
            EXPECT_EQ(ReadUsers(), before);
        }
    }
}

TEST_F(UseronFaults, TheMenusShowTheFileInABoxAndWriteNothing) {
    struct Write {
        const char* what;
        std::string keys;
    };
    const Write writes[] = {
        // Security equal to 500, credits 70.
        {"a mass change", "<Space> <Right> <Enter> 500 <Enter> <Enter> 70 <Enter>"},
        // Security item 3, its first point, yes.
        {"a restore", "<Space> <Right> <Down> <Down> <Down> <Enter> <Enter> y"},
    };
    for (const Fault& f : kFaults) {
        Plant(f);
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(f.what) + ": " + w.what);
            const testkit::Run run = Screen(w.keys);
            EXPECT_NE(run.exitStatus, 124) << "the run waited until the timeout";
            EXPECT_NE(run.dump.find("WHO IS ON LINE IS NOT KNOWN"), std::string::npos) << run.dump;
            EXPECT_NE(testkit::NoticeText(run).find("C:\\RA\\USERON.BBS " + f.problem +
                                                    ", so KESTRUM cannot tell whether a caller is on line."),
                      std::string::npos)
                << run.dump;
            EXPECT_EQ(ReadUsers(), before);
        }
    }
}

}  // namespace
}  // namespace kestrum
