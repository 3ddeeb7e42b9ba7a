#include "lib/dated_backups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum::lib {
namespace {

namespace fs = std::filesystem;

// A working folder with a fresh backup in it, as the start-up leaves one.
class DatedBackups : public ::testing::Test {
protected:
    void keep(std::vector<std::string> environment = {}) {
        testkit::ScopedCwd cwd(dir.path());
        testkit::HeadlessContext ctx("", std::move(environment), host::Date{12, 22, 2026});
        KeepDatedBackup(ctx.k, fresh, source);
        trace = ctx.backend.traceLines();
        listed = ListDatedBackups(ctx.k);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& b : listed) out.push_back(fs::path(b.hostPath).filename().string());
        return out;
    }
    // The next start's backup: a new file renamed over the old one.
    void replaceFresh(const std::string& bytes) const {
        testkit::WriteBytes(dir / "next.tmp", bytes);
        fs::rename(dir / "next.tmp", fresh);
    }

    testkit::TempDir dir;
    std::string fresh = dir / "USERS.VEK";
    std::vector<std::string> trace;
    std::vector<DatedBackup> listed;
    std::optional<SourceStamp> source;  // of the user file the fresh copy came from
};

TEST_F(DatedBackups, KeepsACopyNamedByDateAndTimeThatLaterStartsLeaveAlone) {
    testkit::WriteBytes(fresh, "first");
    keep();
    ASSERT_EQ(listed.size(), 1u);
    const std::string name = names()[0];
    EXPECT_EQ(name.substr(0, 15), "USERS-20261222-");
    EXPECT_EQ(name.substr(name.size() - 4), ".BBS");
    EXPECT_EQ(listed[0].shownAs.substr(0, 11), "2026-12-22 ");
    EXPECT_EQ(trace.back(), "BACKUP " + name + " ok");
    replaceFresh("second");
    EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "first");
}

TEST_F(DatedBackups, TheSameBytesAreNotStoredTwice) {
    testkit::WriteBytes(fresh, "same");
    keep();
    replaceFresh("same");
    keep();
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(trace.back(), "BACKUP " + names()[0] + " same");
    replaceFresh("other");
    keep();
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "other") << "newest first";
}

// A user file not written since the newest copy was kept needs no
// comparison; one written since is compared, and kept when it differs.
TEST_F(DatedBackups, AnUntouchedUserFileIsKnownTheSameWithoutAComparison) {
    testkit::WriteBytes(dir / "USERS.BBS", "user file");
    testkit::WriteBytes(fresh, "user file");
    source = StampOf(dir / "USERS.BBS");
    ASSERT_TRUE(source);
    keep();
    ASSERT_EQ(listed.size(), 1u);
    // Not a copy a start would make of that user file: only the stamp can
    // have said "same".
    replaceFresh("not what the user file holds");
    keep();
    EXPECT_EQ(trace.back(), "BACKUP " + names()[0] + " same");
    EXPECT_EQ(listed.size(), 1u);

    source->changedNs += 1;  // written since
    keep();
    EXPECT_EQ(listed.size(), 2u) << "compared, found to differ, and kept";
}

TEST_F(DatedBackups, TheNewestAreKeptAndTheOldestGo) {
    fs::create_directory(dir / "BACKUPS");
    for (const char* old : {"USERS-20200101-000000.BBS", "USERS-20210101-000000.BBS", "USERS-20220101-000000.BBS",
                            "USERS-20220101-000000-2.BBS"}) {
        testkit::WriteBytes(dir / (std::string("BACKUPS/") + old), old);
    }
    testkit::WriteBytes(dir / "BACKUPS/notes.txt", "the sysop's own file");
    testkit::WriteBytes(fresh, "now");
    keep({"KESTRUM_KEEP_BACKUPS=3"});
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "now");
    EXPECT_EQ(names()[1], "USERS-20220101-000000-2.BBS");
    EXPECT_EQ(names()[2], "USERS-20220101-000000.BBS");
    EXPECT_TRUE(testkit::Exists(dir / "BACKUPS/notes.txt")) << "only dated copies are let go";
}

TEST_F(DatedBackups, NoneAreKeptWithZeroOrThroughALinkAtTheFolderName) {
    testkit::WriteBytes(fresh, "x");
    keep({"KESTRUM_KEEP_BACKUPS=0"});
    EXPECT_FALSE(testkit::Exists(dir / "BACKUPS"));
    EXPECT_TRUE(trace.empty());

    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "BACKUPS");
    keep();
    EXPECT_EQ(trace.back(), "BACKUP BACKUPS failed");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

}  // namespace
}  // namespace kestrum::lib
