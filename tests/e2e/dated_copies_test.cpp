// The dated copies in BACKUPS as a sysop meets them, from the full-screen
// start and from `kestrum backup`: a copy keeps its bytes whatever writes
// USERS.VEK later, a KESTRUM_KEEP_BACKUPS that is no number from 0 to 1000
// keeps and removes nothing and says so, and a copy that cannot be kept is
// said once, with where it was to go.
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
        testkit::RunOptions options("<Space>", work, Environment());
        options.environment.insert(options.environment.end(), setting.begin(), setting.end());
        if (face.commandLine) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--today", "12-22-2026"});
            options.arguments = arguments;
        }
        return testkit::RunKestrum(options);
    }
    // The dated copies' names, in no order.
    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(work + "/BACKUPS", ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// `cp USERS.BBS USERS.VEK` writes USERS.VEK in place: a dated copy that was
// another name of it changed too, and the next start found the same bytes
// and kept nothing of the user file as it stood.
TEST_F(DatedCopies, KeepTheirBytesWhenUsersVekIsCopiedOverInPlace) {
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.what);
        fs::remove_all(work + "/BACKUPS");
        WriteUsers(users);
        const testkit::Run start = StartAs(face);
        ASSERT_EQ(start.exitStatus, 0) << start.stderrText;
        ASSERT_EQ(Copies().size(), 1u);
        const std::string first = Copies()[0];
        const std::string kept = work + "/BACKUPS/" + first;

        const std::string changed = UserBytes(Users(21, "Later "));
        WriteUsers(changed);  // the BBS adds a user
        std::ofstream(backupPath, std::ios::binary | std::ios::trunc) << changed;  // as cp does: in place
        EXPECT_TRUE(testkit::ReadBytes(kept) == users) << "the dated copy is as the first start kept it";

        const testkit::Run second = StartAs(face);
        ASSERT_EQ(second.exitStatus, 0) << second.stderrText;
        const std::vector<std::string> now = Copies();
        ASSERT_EQ(now.size(), 2u) << "the bytes written since are kept anew";
        const std::string added = now[0] == first ? now[1] : now[0];
        EXPECT_TRUE(testkit::ReadBytes(work + "/BACKUPS/" + added) == changed);
        EXPECT_TRUE(testkit::ReadBytes(kept) == users);
    }
}

// Anything else was read as 10, and copies went without a word.
TEST_F(DatedCopies, ABadKeepSettingIsSaidAndNoCopyIsKeptOrRemoved) {
    for (const Face& face : kFaces) {
        for (const std::string value : {"abc", "-1"}) {
            SCOPED_TRACE(std::string(face.what) + ", KESTRUM_KEEP_BACKUPS=" + value);
            fs::remove_all(work + "/BACKUPS");
            fs::create_directories(work + "/BACKUPS");
            for (int i = 10; i < 26; ++i) {
                testkit::WriteBytes(work + "/BACKUPS/USERS-2020" + std::to_string(i) + "01-000000.BBS", "old");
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
    const std::string where = fs::absolute(work + "/BACKUPS").lexically_normal().string();
    const std::string words = "BACKUPS in the working folder is a file, not a folder (= " + where + ")";
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.what);
        fs::remove_all(work + "/BACKUPS");
        testkit::WriteBytes(work + "/BACKUPS", "the sysop's own file");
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
        EXPECT_EQ(testkit::ReadBytes(work + "/BACKUPS"), "the sysop's own file");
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
        fs::remove_all(work + "/BACKUPS");
        fs::remove(journalPath);
        if (c.backupsIsAFile) testkit::WriteBytes(work + "/BACKUPS", "mine");
        const testkit::Run run = StartAs(kFaces[1], c.setting, {"set", "credits=7", "--where", "all", "--yes"});
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
        EXPECT_NE(run.stderrText.find("USERS.BBS has not been touched"), std::string::npos) << run.stderrText;
        EXPECT_EQ(ReadUsers(), users);
        EXPECT_FALSE(testkit::Exists(journalPath));
    }
}

}  // namespace
}  // namespace kestrum
