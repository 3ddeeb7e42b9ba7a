// The dated copies in BACKUPS as a sysop meets them, from the full-screen
// start and from `kestrum backup`: they are kept beside the user file
// whichever folder a run starts in (or in KESTRUM_STATE_DIR), a copy keeps
// its bytes whatever writes USERS.VEK later, a KESTRUM_KEEP_BACKUPS that is
// no number from 0 to 1000 keeps and removes nothing and says so, and a copy
// that cannot be kept is said once, with where it was to go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

std::vector<demo::UserFixture> Users(int n, const std::string& prefix) {
    std::vector<demo::UserFixture> users(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) users[static_cast<std::size_t>(i)].name = prefix + std::to_string(i);
    return users;
}

// A start of the program, either face: the full-screen one up to the main
// menu (or the notice before it), or `kestrum backup`.
struct Face {
    const char* what;
    bool commandLine;
};
const Face kFaces[] = {{"the full-screen start", false}, {"kestrum backup", true}};

class DatedCopies : public ::testing::Test, protected testkit::Site {
protected:
    std::string users = UserBytes(Users(20, "User "));
    void SetUp() override {
        WriteConfig();
        WriteUsers(users);
    }
    testkit::Run StartAs(const Face& face, const std::vector<std::string>& setting = {},
                         const std::vector<std::string>& command = {"backup"}) const {
        return StartFrom(work, face, setting, command);
    }
    testkit::Run StartFrom(const std::string& folder, const Face& face, const std::vector<std::string>& setting = {},
                           const std::vector<std::string>& command = {"backup"}) const {
        testkit::RunOptions options("<Space>", folder, Environment());
        options.environment.insert(options.environment.end(), setting.begin(), setting.end());
        if (face.commandLine) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--today", "12-22-2026"});
            options.arguments = arguments;
        }
        return testkit::RunKestrum(options);
    }
    // The dated copies' names in `folder` (beside the user file unless
    // given), sorted.
    std::vector<std::string> Copies(const std::string& folder = "") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder.empty() ? datedDir : folder, ec)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A run from cron in the sysop's home folder left BACKUPS there, and the
// menus started in the working folder never offered its copies.
TEST_F(DatedCopies, AreKeptBesideTheUserFileWhicheverFolderARunStartsIn) {
    const std::string home = root / "home";
    MakeWorkFolder(home);
    const std::string state = root / "state";
    fs::create_directories(state);
    struct Case {
        const char* what;
        std::vector<std::string> setting;
        std::string place;  // where the copies go
    };
    const Case cases[] = {
        {"by default", {}, datedDir},
        {"KESTRUM_STATE_DIR", {"KESTRUM_STATE_DIR=" + state}, state + "/BACKUPS"},
    };
    for (const Case& c : cases) {
        for (const Face& face : kFaces) {
            SCOPED_TRACE(std::string(c.what) + ", " + face.what);
            fs::remove_all(datedDir);
            fs::remove_all(state + "/BACKUPS");
            WriteUsers(users);
            const testkit::Run run = StartFrom(home, face, c.setting);
            ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
            const std::vector<std::string> kept = Copies(c.place);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(testkit::ReadBytes(c.place + "/" + kept[0]) == users);
            EXPECT_FALSE(testkit::Exists(home + "/BACKUPS")) << "nothing of it where the run started";
            EXPECT_EQ(testkit::Exists(datedDir), c.place == datedDir);
            if (face.commandLine) {
                EXPECT_NE(run.stdoutText.find("Dated copy " + c.place + "/" + kept[0] + "\n"), std::string::npos)
                    << run.stdoutText;
            }
            // Offered from the working folder, as from anywhere.
            const testkit::Run list = StartFrom(work, kFaces[1], c.setting, {"restore", "--list", "--csv"});
            EXPECT_NE(list.stdoutText.find(kept[0] + ",2026-12-22 "), std::string::npos) << list.stdoutText;
            EXPECT_NE(list.stdoutText.find("," + c.place + "/" + kept[0] + "\r\n"), std::string::npos) << list.stdoutText;
        }
    }
}

// `cp USERS.BBS USERS.VEK` writes USERS.VEK in place: a dated copy that was
// another name of it changed too, and the next start found the same bytes
// and kept nothing of the user file as it stood.
TEST_F(DatedCopies, KeepTheirBytesWhenUsersVekIsCopiedOverInPlace) {
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.what);
        fs::remove_all(datedDir);
        WriteUsers(users);
        const testkit::Run start = StartAs(face);
        ASSERT_EQ(start.exitStatus, 0) << start.stderrText;
        ASSERT_EQ(Copies().size(), 1u);
        const std::string first = Copies()[0];
        const std::string kept = datedDir + "/" + first;

        const std::string changed = UserBytes(Users(21, "Later "));
        WriteUsers(changed);  // the BBS adds a user
        std::ofstream(backupPath, std::ios::binary | std::ios::trunc) << changed;  // as cp does: in place
        EXPECT_TRUE(testkit::ReadBytes(kept) == users) << "the dated copy is as the first start kept it";

        const testkit::Run second = StartAs(face);
        ASSERT_EQ(second.exitStatus, 0) << second.stderrText;
        const std::vector<std::string> now = Copies();
        ASSERT_EQ(now.size(), 2u) << "the bytes written since are kept anew";
        const std::string added = now[0] == first ? now[1] : now[0];
        EXPECT_TRUE(testkit::ReadBytes(datedDir + "/" + added) == changed);
        EXPECT_TRUE(testkit::ReadBytes(kept) == users);
    }
}

// Anything else was read as 10, and copies went without a word.
TEST_F(DatedCopies, ABadKeepSettingIsSaidAndNoCopyIsKeptOrRemoved) {
    for (const Face& face : kFaces) {
        for (const std::string value : {"abc", "-1"}) {
            SCOPED_TRACE(std::string(face.what) + ", KESTRUM_KEEP_BACKUPS=" + value);
            fs::remove_all(datedDir);
            fs::create_directories(datedDir);
            for (int i = 10; i < 26; ++i) {
                testkit::WriteBytes(datedDir + "/USERS-2020" + std::to_string(i) + "01-000000.BBS", "old");
            }
            WriteBackup("the backup of an earlier start");
            const std::vector<std::string> before = Copies();
            const testkit::Run run = StartAs(face, {"KESTRUM_KEEP_BACKUPS=" + value});
            const std::string words = "KESTRUM_KEEP_BACKUPS is \"" + value + "\", not a whole number from 0 to 1000";
            if (face.commandLine) {
                EXPECT_EQ(run.exitStatus, 2);
                EXPECT_NE(run.stderrText.find("kestrum: " + words), std::string::npos) << run.stderrText;
                EXPECT_EQ(testkit::ReadBytes(backupPath), "the backup of an earlier start") << "nothing written";
            } else {
                EXPECT_EQ(run.trace.back(), "END keys-exhausted") << "the notice waits for a key";
                EXPECT_NE(run.dump.find("THE DATED BACKUPS ARE OFF FOR THIS RUN"), std::string::npos) << run.dump;
                EXPECT_NE(testkit::NoticeText(run).find(words), std::string::npos) << run.dump;
                EXPECT_EQ(testkit::ReadBytes(backupPath), users) << "USERS.VEK is made as at every start";
            }
            EXPECT_EQ(Copies(), before) << "none kept, none removed";
        }
    }
}

// A dated copy that could not be kept was said twice, as a host path with
// its first characters cut off and "...BBS failed", and `backup` exited 0.
TEST_F(DatedCopies, OneThatCannotBeKeptIsSaidOnceWithWhereItWasToGo) {
    const std::string words = fs::absolute(datedDir).lexically_normal().string() + " is a file, not a folder";
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.what);
        fs::remove_all(datedDir);
        testkit::WriteBytes(datedDir, "the sysop's own file");
        const testkit::Run run = StartAs(face);
        if (face.commandLine) {
            EXPECT_EQ(run.exitStatus, 3);
            EXPECT_EQ(run.stderrText, "kestrum: the dated copy in BACKUPS could not be kept: " + words + "; " +
                                          userBase + "USERS.VEK was made, and " + userBase +
                                          "USERS.BBS has not been touched\n");
            EXPECT_EQ(run.stdoutText, "");
        } else {
            EXPECT_NE(run.dump.find("THE DATED COPY WAS NOT KEPT"), std::string::npos) << run.dump;
            EXPECT_NE(testkit::NoticeText(run).find(words), std::string::npos) << run.dump;
        }
        EXPECT_EQ(testkit::ReadBytes(backupPath), users);
        EXPECT_EQ(testkit::ReadBytes(datedDir), "the sysop's own file");
    }
}

// From the command line a change goes no further than its backups: with
// either refused, USERS.BBS is not touched and no change is begun.
TEST_F(DatedCopies, AChangeIsRefusedWhenItsDatedCopyCannotBeKeptOrItsSettingTaken) {
    struct Case {
        const char* what;
        std::vector<std::string> setting;
        bool backupsIsAFile;
        int status;
    };
    const Case cases[] = {
        {"a bad setting", {"KESTRUM_KEEP_BACKUPS=+5"}, false, 2},
        {"BACKUPS is a file", {}, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(datedDir);
        fs::remove(journalPath);
        if (c.backupsIsAFile) testkit::WriteBytes(datedDir, "mine");
        const testkit::Run run = StartAs(kFaces[1], c.setting, {"set", "credits=7", "--where", "all", "--yes"});
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
        EXPECT_NE(run.stderrText.find("USERS.BBS has not been touched"), std::string::npos) << run.stderrText;
        EXPECT_EQ(ReadUsers(), users);
        EXPECT_FALSE(testkit::Exists(journalPath));
    }
}

}  // namespace
}  // namespace kestrum
