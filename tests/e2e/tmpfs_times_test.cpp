// A user base on tmpfs, changed from the command line: the change goes
// through a shared mapping, which on tmpfs moves no time of the file by
// itself. The file's times still move, and the next start keeps the changed
// user file as a dated copy of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTmpfs = "/dev/shm";

bool TmpfsThere() {
    struct statfs info {};
    return ::statfs(kTmpfs, &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// Temporary folders made while it lives go to tmpfs, when there is one: the
// site below is made under it.
class TemporaryFoldersOnTmpfs {
protected:
    TemporaryFoldersOnTmpfs() {
        if (const char* was = std::getenv("TMPDIR")) previous_ = was;
        if (TmpfsThere()) ::setenv("TMPDIR", kTmpfs, 1);
    }
    void putBack() const {
        if (previous_) ::setenv("TMPDIR", previous_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> previous_;
};

class TmpfsTimes : public ::testing::Test, protected TemporaryFoldersOnTmpfs, protected testkit::Site {
protected:
    TmpfsTimes() { putBack(); }
    void SetUp() override {
        if (!TmpfsThere()) GTEST_SKIP() << kTmpfs << " is not a tmpfs here";
        ASSERT_EQ(root.path().rfind(std::string(kTmpfs) + "/", 0), 0u) << root.path();
        WriteConfig();
        // Enough users for the change to go through the mapping.
        std::vector<demo::UserFixture> users(300);
        for (std::size_t i = 0; i < users.size(); ++i) users[i].name = "User " + std::to_string(i);
        WriteUsers(UserBytes(users));
    }
    std::vector<std::string> DatedCopies() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(datedDir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("USERS-", 0) == 0) names.push_back(name);
        }
        return names;
    }
    struct stat Stat() const {
        struct stat st {};
        EXPECT_EQ(::stat(usersPath.c_str(), &st), 0);
        return st;
    }
};

TEST_F(TmpfsTimes, AMassChangeMovesTheUserFilesTimesAndTheNextStartKeepsItsBytes) {
    // Far in the past, so a moved time shows whatever the clock's grain.
    constexpr time_t kPast = 1000000000;
    const struct timespec past[2] = {{kPast, 0}, {kPast, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, usersPath.c_str(), past, 0), 0);
    const std::string before = ReadUsers();

    const testkit::Run change = Command({"set", "credits=500", "--where", "all", "--yes"});
    ASSERT_EQ(change.exitStatus, 0) << change.stderrText;
    const std::string changed = ReadUsers();
    ASSERT_NE(changed, before);
    ASSERT_EQ(changed.size(), before.size());
    const struct stat after = Stat();
    EXPECT_GT(after.st_mtim.tv_sec, kPast) << "the modification time moved";
    EXPECT_EQ(DatedCopies().size(), 1u) << "the change's own start kept the user file as it found it";

    const testkit::Run next = Command({"backup"});
    ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
    const std::vector<std::string> copies = DatedCopies();
    ASSERT_EQ(copies.size(), 2u) << next.stdoutText;
    int holdingTheChange = 0;
    for (const std::string& name : copies) {
        if (testkit::ReadBytes(datedDir + "/" + name) == changed) ++holdingTheChange;
    }
    EXPECT_EQ(holdingTheChange, 1) << "one dated copy holds the user file as the change left it";
}

}  // namespace
}  // namespace kestrum
