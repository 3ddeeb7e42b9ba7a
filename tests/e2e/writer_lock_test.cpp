// One writer at a time per user base: while another KESTRUM holds
// KESTRUM.LCK beside USERS.BBS, a change from the command line or the menus
// refuses after a short wait and writes nothing; two changes started
// together never interleave in the journal or the user file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;

class WriterLock : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        std::vector<massedit::fixture::FixtureUser> users(30);
        before = massedit::fixture::EncodeFile(users);
        WriteUsers(before);
    }
    std::string LockPath() const { return userDir + "/KESTRUM.LCK"; }
    std::string Journal() const { return testkit::ReadBytes(journalPath); }
};

// The lock as another KESTRUM holds it, for the test's length.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }

private:
    int fd_;
};

TEST_F(WriterLock, WhileAnotherHoldsItNothingIsWrittenFromEitherFace) {
    {
        HeldLock held(LockPath());
        const testkit::Run cli = Command({"set", "credits=500", "--where", "all", "--yes", "--today", "12-22-2026"});
        EXPECT_EQ(cli.exitStatus, 3);
        EXPECT_NE(cli.stderrText.find("another KESTRUM is changing this user base"), std::string::npos)
            << cli.stderrText;
        // Credits 500 for security above 5, through the security menu.
        const testkit::Run menus = Start("<Space> <Right> <Down> <Enter> 5 <Enter> <Enter> 500 <Enter>");
        EXPECT_EQ(testkit::NoticeText(menus).find("Another KESTRUM is changing this user base"), 0u)
            << menus.dump;
        EXPECT_EQ(ReadUsers(), before);
        EXPECT_EQ(Journal().find("BEGIN"), std::string::npos) << "no change was begun";
    }
    const testkit::Run free = Command({"set", "credits=500", "--where", "all", "--yes", "--today", "12-22-2026"});
    EXPECT_EQ(free.exitStatus, 0) << free.stderrText;
    EXPECT_NE(ReadUsers(), before);
}

TEST_F(WriterLock, TwoChangesStartedTogetherNeverInterleave) {
    std::vector<massedit::fixture::FixtureUser> users(65535);
    before = massedit::fixture::EncodeFile(users);
    WriteUsers(before);
    auto start = [&](const std::string& value) {
        testkit::RunOptions options({}, work, Environment());
        options.arguments = std::vector<std::string>{"set", "credits=" + value, "--where", "all", "--yes",
                                                     "--today", "12-22-2026"};
        return std::make_unique<testkit::StartedRun>(options);
    };
    auto first = start("1");
    auto second = start("2");
    const testkit::Run a = first->wait();
    const testkit::Run b = second->wait();
    for (const testkit::Run* run : {&a, &b}) {
        EXPECT_TRUE(run->exitStatus == 0 ||
                    (run->exitStatus == 3 && run->stderrText.find("another KESTRUM") != std::string::npos))
            << run->stderrText;
    }
    // Every RECORD line stands between its own change's BEGIN and END.
    std::istringstream in(Journal());
    bool inside = false;
    int changes = 0, strays = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" BEGIN #") == 19) {
            strays += inside ? 1 : 0;
            inside = true;
            ++changes;
        } else if (line.find(" END #") == 19) {
            strays += inside ? 0 : 1;
            inside = false;
        } else if (line.rfind("RECORD ", 0) == 0) {
            strays += inside ? 0 : 1;
        } else {
            ++strays;
        }
    }
    EXPECT_EQ(strays, 0);
    EXPECT_FALSE(inside) << "the last change ended";
    EXPECT_EQ(changes, (a.exitStatus == 0) + (b.exitStatus == 0));
    // The user file is whole under the last change that ran: one value in
    // every record.
    const std::string after = ReadUsers();
    const char value = after[static_cast<std::size_t>(massedit::fixture::At(0, R::credits))];
    long mixed = 0;
    for (long r = 0; r < 65535; ++r) mixed += after[static_cast<std::size_t>(massedit::fixture::At(r, R::credits))] != value;
    EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace kestrum
