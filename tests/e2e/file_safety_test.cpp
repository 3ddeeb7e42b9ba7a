// Through the built program: files it makes where something already stands
// at the name.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace kestrum
