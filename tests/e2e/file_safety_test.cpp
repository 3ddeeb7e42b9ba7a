// Through the built program: files it makes where something already stands
// at the name, a user-base directory without a drive letter, and a key
// script path that names no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using Result = testkit::Run;
using testkit::RunKestrum;
using testkit::RunOptions;

// A site with one user, a node folder for the first-run dialogue, and a
// file of the user's that nothing may write through a planted link.
class FileSafety : public ::testing::Test, protected testkit::Site {
protected:
    std::string victim = root / "victim.txt";
    std::string absent = root / "absent.txt";  // a dangling link's target
    std::string users;

    void SetUp() override {
        demo::UserFixture u;
        u.name = "Ann Able";
        users = UserBytes({u});
        WriteUsers(users);
        WriteConfig();
        testkit::WriteBytes(drive + "/RA/NODE1/TIMELOG.BBS", "");
        testkit::WriteBytes(victim, "precious");
    }

    void ExpectVictimsUntouched(const std::string& what) const {
        EXPECT_EQ(testkit::ReadBytes(victim), "precious") << what;
        EXPECT_FALSE(testkit::Exists(absent)) << what;
    }
};

TEST_F(FileSafety, TheEnvironmentListingNeverWritesThroughALinkAtItsName) {
    // The listing holds every variable, secrets included.
    for (const std::string& target : {victim, absent}) {
        fs::create_symlink(target, work + "/KESTRUM.$$$");
        std::vector<std::string> env = Environment();
        env.push_back("API_TOKEN=s3cret");
        const Result run = RunKestrum(RunOptions{"", work, env});
        EXPECT_EQ(run.exitStatus, 0);
        ExpectVictimsUntouched("a link to " + target);
        fs::remove(work + "/KESTRUM.$$$");
    }
}

TEST_F(FileSafety, AUsageCfgThatCannotBeWrittenEndsTheFirstRunInTheFatalHandler) {
    // Without the fatal ending the first-run test would bring the dialogue
    // back after every round until the keys ran out.
    const std::string usage = work + "/USAGE.CFG";
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(usage); }},
        {"a dangling symlink", [&] { fs::create_symlink(absent, usage); }},
    };
    for (const Case& c : cases) {
        fs::remove(usage);
        c.plant();
        const Result run = Start("1 <Enter> C:\\RA\\NODE1 <Enter>");
        EXPECT_EQ(run.trace.back(), "END fatal 5") << c.what;
        EXPECT_NE(run.dump.find("Please use KESTRUM only when no-one is online to your BBS."), std::string::npos)
            << c.what;
        EXPECT_EQ(run.text(3, 0, 6), "     5") << c.what;
        ExpectVictimsUntouched(c.what);
        fs::remove(usage);
    }
}

TEST_F(FileSafety, AnEmptyUserBaseDirectoryIsTheRootOfDriveC) {
    // The field gives a lone backslash: the root of the current drive, C:.
    demo::ConfigFixture config;
    config.messageBaseDir = "";
    WriteConfig(config);
    PlaceUserBase("C:\\");
    WriteUsers(users);
    const Result run = Start("<Space>");
    EXPECT_TRUE(run.traced("COPY \\USERS.BBS \\USERS.VEK ok")) << run.dump;
    EXPECT_EQ(testkit::ReadBytes(backupPath), users);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
}

TEST_F(FileSafety, AKeyScriptPathThatNamesAFolderIsRefusedAsAMissingOneIs) {
    fs::create_directory(root / "keys");
    for (const std::string& keys : {root / "keys", root / "missing-keys.txt"}) {
        RunOptions o{"", work, Environment()};
        o.extraArgs = {"--keys", keys};  // the last --keys counts
        const Result run = RunKestrum(o);
        EXPECT_EQ(run.exitStatus, 2) << keys;
        EXPECT_NE(run.stderrText.find("cannot read key script " + keys), std::string::npos) << run.stderrText;
        EXPECT_TRUE(run.trace.empty()) << keys << ": nothing ran";
    }
}

}  // namespace
}  // namespace kestrum
