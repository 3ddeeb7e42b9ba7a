#include "lib/dated_backups.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testkit/testkit.h"

namespace kestrum::lib {
namespace {

namespace fs = std::filesystem;

// A user-base folder with a fresh backup in it, as the start-up leaves one,
// and a working folder (the test's current directory) apart from it.
class DatedBackups : public ::testing::Test {
protected:
    DatedBackups() { fs::create_directory(base); }
    void keep(std::vector<std::string> environment = {}) {
        testkit::ScopedCwd cwd(dir.path());
        testkit::HeadlessContext ctx("", std::move(environment), host::Date{12, 22, 2026});
        ctx.k.ra.userBase = base + "/";
        outcome = KeepDatedBackup(ctx.k, fresh);
        trace = ctx.backend.traceLines();
        listed = ListDatedBackups(ctx.k);
        folder = BackupFolderHostPath(ctx.k);
    }
    // Where each listed copy is, from the working folder.
    std::vector<std::string> places() const {
        std::vector<std::string> out;
        for (const auto& b : listed) out.push_back(Real(b.hostPath).lexically_relative(Real(dir.path())).string());
        return out;
    }
    // A path with its links resolved, the current directory's (which the
    // program's whole paths start from) included.
    static fs::path Real(const std::string& path) { return fs::weakly_canonical(path); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& b : listed) out.push_back(fs::path(b.hostPath).filename().string());
        return out;
    }
    // The next start's backup: a new file renamed over the old one.
    void replaceFresh(const std::string& bytes) const {
        testkit::WriteBytes(base + "/next.tmp", bytes);
        fs::rename(base + "/next.tmp", fresh);
    }

    testkit::TempDir dir;
    std::string base = dir / "base";
    std::string backups = base + "/BACKUPS";
    std::string fresh = base + "/USERS.VEK";
    std::string folder;  // BackupFolderHostPath
    std::vector<std::string> trace;
    std::vector<DatedBackup> listed;
    DatedCopyOutcome outcome;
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

// Only the bytes decide: an earlier version's note of the user file's
// stamp at the newest copy (which let an unchanged stamp pass for "the
// same" whatever the bytes) is cleared away and never consulted.
TEST_F(DatedBackups, TheBytesDecideAndAnOldStampNoteIsClearedAway) {
    struct Case {
        const char* what;
        std::string nextBytes;  // the next start's copy; the first holds "user file 1"
        bool keptAnew;
    };
    const std::vector<Case> cases = {
        {"other bytes of the same size", "user file 2", true},
        {"other bytes of another size", "user file 12", true},
        {"the same bytes", "user file 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(backups);
        replaceFresh("user file 1");
        keep();
        ASSERT_EQ(listed.size(), 1u);
        testkit::WriteBytes(backups + "/.last-copied", "64769 1234 11 1 1 " + names()[0] + "\n");
        replaceFresh(c.nextBytes);
        keep();
        ASSERT_EQ(listed.size(), c.keptAnew ? 2u : 1u);
        EXPECT_EQ(trace.back(), "BACKUP " + names()[0] + (c.keptAnew ? " ok" : " same"));
        EXPECT_EQ(outcome.result, c.keptAnew ? DatedCopyOutcome::Result::Kept : DatedCopyOutcome::Result::Same);
        EXPECT_EQ(outcome.name, names()[0]);
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), c.nextBytes);
        EXPECT_FALSE(testkit::Exists(backups + "/.last-copied")) << "the stale note is cleared away";
    }
}

// USERS.VEK is not only ever replaced: `cp USERS.BBS USERS.VEK` writes it in
// place, and so may any tool. A dated copy that shared its storage would
// change with it, and the next start would find "the same bytes" and keep
// nothing of the user file as it now stands.
TEST_F(DatedBackups, ADatedCopyKeepsItsBytesWhenUsersVekIsWrittenInPlace) {
    struct Case {
        const char* what;
        int flags;  // how the other program opens USERS.VEK
    };
    const Case cases[] = {
        {"emptied and written, as cp does", O_WRONLY | O_TRUNC},
        {"written over without emptying it", O_WRONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(backups);
        replaceFresh("the user file at the first start");
        keep();
        ASSERT_EQ(listed.size(), 1u);
        const int fd = ::open(fresh.c_str(), c.flags);
        ASSERT_GE(fd, 0);
        const std::string other = "THE USER FILE, COPIED BY HAND";
        ASSERT_EQ(::write(fd, other.data(), other.size()), static_cast<ssize_t>(other.size()));
        ::close(fd);
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "the user file at the first start");
        struct stat copy {}, vek {};
        ASSERT_EQ(::stat(listed[0].hostPath.c_str(), &copy), 0);
        ASSERT_EQ(::stat(fresh.c_str(), &vek), 0);
        EXPECT_EQ(copy.st_nlink, 1u) << "no other name shares the copy";
        EXPECT_NE(copy.st_ino, vek.st_ino);

        keep();
        ASSERT_EQ(listed.size(), 2u) << "the bytes written by hand are kept anew";
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), testkit::ReadBytes(fresh));
    }
}

// Anything but a whole number from 0 to 1000 was read as the default 10,
// and six of sixteen dated copies went without a word.
TEST_F(DatedBackups, AKeepSettingThatIsNoWholeNumberUpToAThousandIsRefusedAndNothingGoes) {
    struct Case {
        std::string value;
        std::string shown;  // as the words show it
    };
    const std::vector<Case> refused = {
        {"-1", "\"-1\""}, {"abc", "\"abc\""}, {"", "empty"},        {" 5", "\" 5\""},
        {"+5", "\"+5\""}, {"5 ", "\"5 \""},   {"1001", "\"1001\""}, {"99999999999", "\"99999999999\""},
    };
    auto sixteenOld = [&] {
        fs::remove_all(backups);
        fs::create_directory(backups);
        for (int i = 0; i < 16; ++i) {
            const std::string name = "USERS-2020" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "01-000000.BBS";
            testkit::WriteBytes(backups + "/" + name, name);
        }
        replaceFresh("the user file now");
    };
    for (const Case& c : refused) {
        SCOPED_TRACE("KESTRUM_KEEP_BACKUPS=" + c.value);
        sixteenOld();
        keep({"KESTRUM_KEEP_BACKUPS=" + c.value});
        EXPECT_EQ(outcome.result, DatedCopyOutcome::Result::Refused);
        EXPECT_EQ(outcome.problem,
                  "KESTRUM_KEEP_BACKUPS is " + c.shown + ", not a whole number from 0 to 1000 of dated copies to keep");
        EXPECT_EQ(listed.size(), 16u) << "none kept, none let go";
        EXPECT_TRUE(trace.empty());
    }
    struct Good {
        std::string value;
        std::size_t left;  // dated copies afterwards
    };
    for (const Good& g : std::vector<Good>{{"3", 3}, {"0007", 7}, {"1000", 17}}) {
        SCOPED_TRACE("KESTRUM_KEEP_BACKUPS=" + g.value);
        sixteenOld();
        keep({"KESTRUM_KEEP_BACKUPS=" + g.value});
        EXPECT_EQ(outcome.result, DatedCopyOutcome::Result::Kept);
        EXPECT_EQ(listed.size(), g.left);
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "the user file now");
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
        fs::remove_all(backups);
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
    fs::create_directory(backups);
    for (const char* old : {"USERS-20200101-000000.BBS", "USERS-20210101-000000.BBS", "USERS-20220101-000000.BBS",
                            "USERS-20220101-000000-2.BBS"}) {
        testkit::WriteBytes(backups + "/" + old, old);
    }
    testkit::WriteBytes(backups + "/notes.txt", "the sysop's own file");
    testkit::WriteBytes(fresh, "now");
    keep({"KESTRUM_KEEP_BACKUPS=3"});
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "now");
    EXPECT_EQ(names()[1], "USERS-20220101-000000-2.BBS");
    EXPECT_EQ(names()[2], "USERS-20220101-000000.BBS");
    EXPECT_TRUE(testkit::Exists(backups + "/notes.txt")) << "only dated copies are let go";
}

TEST_F(DatedBackups, NoneAreKeptWithZeroOrThroughALinkOrAFileAtTheFolderName) {
    testkit::WriteBytes(fresh, "x");
    keep({"KESTRUM_KEEP_BACKUPS=0"});
    EXPECT_FALSE(testkit::Exists(backups));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(outcome.result, DatedCopyOutcome::Result::NoneKept);

    struct Case {
        const char* what;
        void (*plant)(const std::string& folder, const std::string& elsewhere);
        std::string words;
    };
    const Case cases[] = {
        {"a link", [](const std::string& folder, const std::string& elsewhere) {
             fs::create_directory_symlink(elsewhere, folder);
         }, " is a symbolic link, which is never followed"},
        {"a file", [](const std::string& folder, const std::string&) { testkit::WriteBytes(folder, "mine"); },
         " is a file, not a folder"},
    };
    fs::create_directory(dir / "elsewhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(backups);
        c.plant(backups, dir / "elsewhere");
        keep();
        EXPECT_EQ(trace.back(), "BACKUP BACKUPS failed");
        EXPECT_EQ(outcome.result, DatedCopyOutcome::Result::Failed);
        EXPECT_EQ(outcome.problem, backups + c.words);
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    }
}

// They belong to the user base: beside USERS.BBS whichever folder a run
// starts in, or in KESTRUM_STATE_DIR (a relative one taken from the working
// folder), never in the working folder itself.
TEST_F(DatedBackups, TheyAreKeptInTheUserBasesStateFolder) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string place;
    };
    const Case cases[] = {
        {"by default", {}, backups},
        {"KESTRUM_STATE_DIR set empty", {"KESTRUM_STATE_DIR="}, backups},
        {"KESTRUM_STATE_DIR", {"KESTRUM_STATE_DIR=" + (dir / "state")}, dir / "state/BACKUPS"},
        {"KESTRUM_STATE_DIR relative", {"KESTRUM_STATE_DIR=state/"}, dir / "state/BACKUPS"},
    };
    fs::create_directory(dir / "state");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(backups);
        fs::remove_all(dir / "state/BACKUPS");
        replaceFresh("the user file");
        keep(c.environment);
        EXPECT_EQ(outcome.result, DatedCopyOutcome::Result::Kept);
        EXPECT_EQ(Real(folder), Real(c.place));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(Real(listed[0].hostPath), Real(c.place + "/" + outcome.name));
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "the user file");
        EXPECT_FALSE(testkit::Exists(dir / "BACKUPS")) << "nothing in the working folder";
    }
}

// An earlier version kept them in the working folder's BACKUPS: those are
// listed among the new ones by date, and the rotation of the new folder
// never lets one of them go, nor counts them.
TEST_F(DatedBackups, TheWorkingFoldersEarlierCopiesAreListedByDateAndNeverLetGo) {
    fs::create_directory(backups);
    fs::create_directory(dir / "BACKUPS");
    for (const char* name : {"USERS-20210101-000000.BBS", "USERS-20220101-000000.BBS"}) {
        testkit::WriteBytes(backups + "/" + name, name);
    }
    for (const char* name : {"USERS-20200101-000000.BBS", "USERS-20230101-000000.BBS", "USERS-20220101-000000.BBS"}) {
        testkit::WriteBytes(dir / ("BACKUPS/" + std::string(name)), name);
    }
    replaceFresh("USERS-20230101-000000.BBS");  // the bytes of the newest earlier copy
    keep({"KESTRUM_KEEP_BACKUPS=2"});
    ASSERT_EQ(outcome.result, DatedCopyOutcome::Result::Kept) << "only a copy beside the user file is the same";
    const std::vector<std::string> expected = {
        "base/BACKUPS/" + outcome.name,
        "BACKUPS/USERS-20230101-000000.BBS",
        "base/BACKUPS/USERS-20220101-000000.BBS",  // of one stamp, the user base's first
        "BACKUPS/USERS-20220101-000000.BBS",
        "BACKUPS/USERS-20200101-000000.BBS",
    };
    EXPECT_EQ(places(), expected);
    EXPECT_FALSE(testkit::Exists(backups + "/USERS-20210101-000000.BBS")) << "the oldest beside the user file went";
    for (const char* name : {"USERS-20200101-000000.BBS", "USERS-20230101-000000.BBS", "USERS-20220101-000000.BBS"}) {
        EXPECT_EQ(testkit::ReadBytes(dir / ("BACKUPS/" + std::string(name))), name);
    }
}

// One folder reached both ways (KESTRUM_STATE_DIR naming the working
// folder, or a link to it) is listed once.
TEST_F(DatedBackups, OneFolderUnderTwoNamesIsListedOnce) {
    fs::create_directory_symlink(dir.path(), dir / "link");
    for (const std::string& state : {dir.path(), dir / "link", std::string(".")}) {
        SCOPED_TRACE(state);
        fs::remove_all(dir / "BACKUPS");
        replaceFresh("the user file");
        keep({"KESTRUM_STATE_DIR=" + state});
        ASSERT_EQ(outcome.result, DatedCopyOutcome::Result::Kept);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(testkit::ReadBytes(listed[0].hostPath), "the user file");
    }
}

}  // namespace
}  // namespace kestrum::lib
