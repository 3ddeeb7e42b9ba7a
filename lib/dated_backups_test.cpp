#include "lib/dated_backups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// The user file's stamp proves nothing either way: a store through a shared
// mapping on tmpfs moves no time, so an unchanged stamp may hide new bytes,
// and a write of the same bytes moves the times. Only the bytes decide.
TEST_F(DatedBackups, TheBytesDecideWhateverTheUserFileStampSays) {
    struct Case {
        const char* what;
        std::string nextBytes;  // the next start's copy; the first holds "user file 1"
        bool stampMoved;        // the user file's size or times differ at the next start
        bool keptAnew;
    };
    const std::vector<Case> cases = {
        {"other bytes of the same size behind an unchanged stamp", "user file 2", false, true},
        {"other bytes of another size behind an unchanged stamp", "user file 12", false, true},
        {"the same bytes behind a moved stamp", "user file 1", true, false},
        {"the same bytes behind an unchanged stamp", "user file 1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "BACKUPS");
        testkit::WriteBytes(dir / "USERS.BBS", "user file 1");
        source = StampOf(dir / "USERS.BBS");
        ASSERT_TRUE(source);
        replaceFresh("user file 1");
        keep();
        ASSERT_EQ(listed.size(), 1u);

        // An earlier version's note of the stamp at the newest copy, which
        // would have let the unchanged stamp pass for "the same".
        const SourceStamp s = *source;
        testkit::WriteBytes(dir / "BACKUPS/.last-copied",
                            std::to_string(s.device) + " " + std::to_string(s.inode) + " " + std::to_string(s.size) +
                                " " + std::to_string(s.modifiedNs) + " " + std::to_string(s.changedNs) + " " +
                                names()[0] + "\n");
        if (c.stampMoved) source->modifiedNs += 1;
        replaceFresh(c.nextBytes);
        keep();
        ASSERT_EQ(listed.size(), c.keptAnew ? 2u : 1u);
        EXPECT_EQ(trace.back(), "BACKUP " + names()[0] + (c.keptAnew ? " ok" : " same"));
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), c.nextBytes);
        EXPECT_FALSE(testkit::Exists(dir / "BACKUPS/.last-copied")) << "the stale note is cleared away";
    }
}

// A large user file is compared in parts at once: a difference anywhere,
// at either end or on either side of where one part meets the next, is
// found.
TEST_F(DatedBackups, ADifferenceAnywhereInALargeUserFileIsFound) {
    constexpr std::size_t kSize = (33u << 20) + 1018;  // several parts, and not a whole number of pages
    std::string bytes(kSize, '\0');
    for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i * 7 / 5);
    constexpr std::size_t kQuarter = kSize / 4;  // about where parts meet
    const std::size_t places[] = {0, kQuarter - 1, kQuarter, kQuarter + 4095, 2 * kQuarter, kSize - 1};
    for (const std::size_t at : places) {
        SCOPED_TRACE(at);
        fs::remove_all(dir / "BACKUPS");
        replaceFresh(bytes);
        keep();
        ASSERT_EQ(listed.size(), 1u);
        replaceFresh(bytes);
        keep();
        ASSERT_EQ(listed.size(), 1u) << "the same bytes";
        std::string changed = bytes;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        replaceFresh(changed);
        keep();
        EXPECT_EQ(listed.size(), 2u) << "one byte differs";
    }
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
