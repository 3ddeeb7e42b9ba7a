// The two copies of the user file: the backup into a new file that replaces
// its target only when whole, and the restore into the existing file.
#include "lib/copy_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum::lib {
namespace {

namespace fs = std::filesystem;

// Runs the real copies against a temporary folder that stands in for drive C, so `C:\USERS.BBS`
// passed to a copy and `host("USERS.BBS")` used in a check are the same file. Each test gets its
// own folder and context.
class CopyTest : public ::testing::Test {
protected:
    testkit::TempDir dir;
    // Must stay declared after `dir`: its initialiser reads `dir.path()`, and members are built in
    // order of declaration.
    testkit::HeadlessContext ctx{"", {"KESTRUM_DRIVE_C=" + dir.path()}};

    std::string host(const std::string& name) const { return dir / name; }
    // Whatever is in the folder besides the named files: a temporary left
    // behind shows here.
    std::vector<std::string> Others(std::initializer_list<std::string> known) const {
        std::vector<std::string> others;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const auto name = e.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
        }
        return others;
    }
    // `lstat` describes a link itself, not what it points to, so a test that wants the file behind
    // a link must name that file.
    struct stat Stat(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::lstat(host(name).c_str(), &st), 0) << name;
        return st;
    }
};

TEST_F(CopyTest, BackupReplacesTheTargetWhole) {
    testkit::WriteBytes(host("USERS.BBS"), std::string(5000, 'n'));
    testkit::WriteBytes(host("USERS.VEK"), "old");
    ::chmod(host("USERS.VEK").c_str(), 0640);
    const auto outcome = CopyToNewFile(ctx.k, "C:\\USERS.BBS", "C:\\USERS.VEK");
    EXPECT_TRUE(outcome.ok) << outcome.inWords();
    EXPECT_EQ(testkit::ReadBytes(host("USERS.VEK")), std::string(5000, 'n'));
    // The mask drops the file type bits from `st_mode`, leaving the permission bits to compare
    // with 0640.
    EXPECT_EQ(Stat("USERS.VEK").st_mode & 07777, 0640u) << "the old backup's mode";
    EXPECT_EQ(Others({"USERS.BBS", "USERS.VEK"}), std::vector<std::string>{});
    EXPECT_EQ(ctx.backend.traceLines().back(), "COPY C:\\USERS.BBS C:\\USERS.VEK ok");
}

TEST_F(CopyTest, BackupThatCannotBeWrittenWholeLeavesTheOldTargetAndNoTemporary) {
    // The sizes straddle the limit set below: the old target is 10160 bytes, the source 203200 and
    // the limit 65536, so the copy starts well and fails part way. Both files are written before
    // the limit applies.
    const std::string old(10 * 1016, 'o');
    testkit::WriteBytes(host("USERS.BBS"), std::string(200 * 1016, 'n'));
    testkit::WriteBytes(host("USERS.VEK"), old);
    CopyOutcome outcome;
    {
        testkit::ScopedFileSizeLimit full(64 * 1024);
        outcome = CopyToNewFile(ctx.k, "C:\\USERS.BBS", "C:\\USERS.VEK");
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.inWords(), "writing C:\\USERS.VEK failed: the disk is full");
    EXPECT_EQ(testkit::ReadBytes(host("USERS.VEK")), old);
    EXPECT_EQ(Others({"USERS.BBS", "USERS.VEK"}), std::vector<std::string>{});
    EXPECT_EQ(ctx.backend.traceLines().back(), "COPY C:\\USERS.BBS C:\\USERS.VEK failed");
}

TEST_F(CopyTest, OnlyRegularFilesAreCopied) {
    // Opening a FIFO for reading normally waits for a writer, so a copy that opened it without
    // care would hang here instead of failing.
    ASSERT_EQ(::mkfifo(host("FIFO").c_str(), 0600), 0);
    // A link to a device that never reaches its end: a copy that read until end of file would not
    // stop.
    fs::create_symlink("/dev/zero", host("ZERO"));
    fs::create_directory(host("DIR"));
    for (const std::string name : {"FIFO", "ZERO", "DIR"}) {
        const auto outcome = CopyToNewFile(ctx.k, "C:\\" + name, "C:\\USERS.VEK");
        EXPECT_FALSE(outcome.ok) << name;
        EXPECT_EQ(outcome.inWords(), "reading C:\\" + name + " failed: it is not a regular file") << name;
        EXPECT_FALSE(testkit::Exists(host("USERS.VEK"))) << name;
    }
}

TEST_F(CopyTest, RestoreWritesIntoTheUserFileItself) {
    testkit::WriteBytes(host("USERS.VEK"), std::string(2032, 'v'));
    // One block of 1016 bytes longer than the backup (3048 against 2032), so a restore that did
    // not cut the file would leave old bytes at its end.
    testkit::WriteBytes(host("real.bbs"), std::string(3048, 'b'));  // a user added since
    fs::create_symlink(host("real.bbs"), host("USERS.BBS"));
    // Tells writing in place from replacing: a new file renamed over `real.bbs` would leave this
    // name with the old 3048 bytes.
    fs::create_hard_link(host("real.bbs"), host("other-link"));
    ::chmod(host("real.bbs").c_str(), 0660);
    // Only root may give a file away. With a foreign owner, a file newly created by root would
    // show up in the owner checks below.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(host("real.bbs").c_str(), 65534, 65534), 0);
    }
    const auto before = Stat("real.bbs");

    const auto outcome = CopyIntoFile(ctx.k, "C:\\USERS.VEK", "C:\\USERS.BBS");
    ASSERT_TRUE(outcome.ok) << outcome.inWords();
    EXPECT_TRUE(fs::is_symlink(host("USERS.BBS"))) << "the link stays a link";
    EXPECT_EQ(testkit::ReadBytes(host("real.bbs")), std::string(2032, 'v')) << "cut to the backup's size";
    EXPECT_EQ(testkit::ReadBytes(host("other-link")), std::string(2032, 'v')) << "every link sees it";
    const auto after = Stat("real.bbs");
    // The same inode number means the file was rewritten, not exchanged for another.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(testkit::ReadBytes(host("USERS.VEK")), std::string(2032, 'v')) << "the backup is never touched";
}

TEST_F(CopyTest, RestoreThatCannotStartTouchesNothing) {
    testkit::WriteBytes(host("USERS.BBS"), "users");
    // No `USERS.VEK` exists yet, so the source is what fails; further down the source exists and
    // the target is gone.
    const auto missing = CopyIntoFile(ctx.k, "C:\\USERS.VEK", "C:\\USERS.BBS");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.targetTouched);
    EXPECT_EQ(testkit::ReadBytes(host("USERS.BBS")), "users");

    testkit::WriteBytes(host("USERS.VEK"), "backup");
    fs::remove(host("USERS.BBS"));
    const auto noTarget = CopyIntoFile(ctx.k, "C:\\USERS.VEK", "C:\\USERS.BBS");
    EXPECT_FALSE(noTarget.ok);
    EXPECT_FALSE(noTarget.targetTouched);
    EXPECT_FALSE(testkit::Exists(host("USERS.BBS"))) << "the restore creates no user file";
}

TEST_F(CopyTest, RestoreThatFailsWhileWritingSaysSo) {
    // Again 203200 bytes against a limit of 65536, but the target is now written in place, so its
    // old content cannot be expected to survive. That is what `targetTouched` reports.
    testkit::WriteBytes(host("USERS.VEK"), std::string(200 * 1016, 'v'));
    testkit::WriteBytes(host("USERS.BBS"), std::string(10 * 1016, 'b'));
    CopyOutcome outcome;
    {
        testkit::ScopedFileSizeLimit full(64 * 1024);
        outcome = CopyIntoFile(ctx.k, "C:\\USERS.VEK", "C:\\USERS.BBS");
    }
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.targetTouched);
    EXPECT_EQ(outcome.inWords(), "writing C:\\USERS.BBS failed: the disk is full");
}

}  // namespace
}  // namespace kestrum::lib
