// The start-up backup as the sysop meets it when it fails, and the restore
// that a failed backup turns off.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

std::vector<demo::UserFixture> Users(int n, const std::string& prefix) {
    std::vector<demo::UserFixture> users(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) users[static_cast<std::size_t>(i)].name = prefix + std::to_string(i);
    return users;
}

bool ScreenHas(const testkit::Run& run, const std::string& words) { return run.dump.find(words) != std::string::npos; }

// 200 users, and a USERS.VEK of 10 left from an earlier run, on a disk with
// room for neither a second copy nor more than 150,000 bytes in any file.
class FailedBackup : public ::testing::Test, protected testkit::Site {
protected:
    std::string users = UserBytes(Users(200, "User "));
    std::string oldBackup = UserBytes(Users(10, "Old "));

    void SetUp() override {
        WriteConfig();
        WriteUsers(users);
        WriteBackup(oldBackup);
    }
    testkit::Run StartOnFullDisk(const std::string& keys) const {
        return Start(keys, testkit::FileSizeLimitWrapper(150000));
    }
};

TEST_F(FailedBackup, IsShownBeforeTheMainMenuUntilAKey) {
    const testkit::Run run = StartOnFullDisk("<Space>");
    ASSERT_FALSE(run.trace.empty());
    EXPECT_TRUE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.BBS C:\\RA\\MSGBASE\\USERS.VEK failed"));
    EXPECT_EQ(run.trace.back(), "END keys-exhausted") << "the notice waits for a key";
    EXPECT_TRUE(ScreenHas(run, "THE BACKUP OF THE USER FILE FAILED")) << run.dump;
    EXPECT_TRUE(ScreenHas(run, "the disk is full")) << run.dump;
    EXPECT_TRUE(ScreenHas(run, "NO backup")) << run.dump;
    EXPECT_EQ(testkit::ReadBytes(backupPath), oldBackup) << "the old backup is left as it was";
}

TEST_F(FailedBackup, TurnsRestoreOffForTheRun) {
    // Title, notice, then Restore (security item 3) and its first point,
    // whose notice stays.
    const testkit::Run run = StartOnFullDisk("<Space> <Space> <Right> <Down> <Down> <Down> <Enter> <Enter>");
    EXPECT_TRUE(ScreenHas(run, "RESTORE REFUSED")) << run.dump;
    EXPECT_TRUE(ScreenHas(run, "has not been touched")) << run.dump;
    EXPECT_FALSE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.VEK C:\\RA\\MSGBASE\\USERS.BBS ok"));
    EXPECT_FALSE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.VEK C:\\RA\\MSGBASE\\USERS.BBS failed"));
    EXPECT_EQ(testkit::ReadBytes(usersPath), users) << "all 200 users are still there";
    EXPECT_EQ(testkit::ReadBytes(backupPath), oldBackup);
}

TEST_F(FailedBackup, ARestoreAfterAGoodBackupStillRuns) {
    // The same keys on a disk with room: the backup is made and the restore
    // copies it back.
    const testkit::Run run = Start("<Space> <Right> <Down> <Down> <Down> <Enter> <Enter> y");
    EXPECT_TRUE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.VEK C:\\RA\\MSGBASE\\USERS.BBS ok"));
    EXPECT_FALSE(ScreenHas(run, "RESTORE REFUSED"));
    EXPECT_EQ(testkit::ReadBytes(backupPath), users);
}

TEST_F(FailedBackup, InAReadOnlyFolderLeavesTheOldBackupAndSaysWhy) {
    // Root writes into any folder, so this case runs the program as the
    // unprivileged user 65534 through setpriv.
    if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    namespace fs = std::filesystem;
    fs::permissions(root.path(), fs::perms::all);
    for (auto& entry : fs::recursive_directory_iterator(root.path())) {
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
    }
    fs::permissions(userDir, fs::perms(0555));
    const testkit::Run run =
        Start("<Space>", {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    fs::permissions(userDir, fs::perms::all);
    EXPECT_TRUE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.BBS C:\\RA\\MSGBASE\\USERS.VEK failed")) << run.stderrText;
    EXPECT_TRUE(ScreenHas(run, "creating a file beside C:\\RA\\MSGBASE\\USERS.VEK failed: access is")) << run.dump;
    EXPECT_EQ(testkit::ReadBytes(backupPath), oldBackup);
    EXPECT_EQ(std::distance(fs::directory_iterator(userDir), fs::directory_iterator{}), 2) << "no temporary left";
}

TEST(UserFileKind, ANonRegularUserFileIsRefusedAtStartUp) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& path);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p); }},
    };
    for (const Case& c : cases) {
        testkit::Site site;
        site.WriteConfig();
        std::filesystem::create_directories(site.userDir);
        c.plant(site.usersPath);
        const testkit::Run run = site.Start("<Space> <Space>");
        ASSERT_FALSE(run.trace.empty()) << c.what;
        EXPECT_EQ(run.trace.back(), "END bad-user-file") << c.what;
        EXPECT_TRUE(ScreenHas(run, "The user file C:\\RA\\MSGBASE\\USERS.BBS is not a regular file")) << c.what << run.dump;
        EXPECT_FALSE(testkit::Exists(site.backupPath)) << c.what;
    }
}

}  // namespace
}  // namespace kestrum
