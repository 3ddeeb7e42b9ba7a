// The checks through the built program: from the checks menu to the
// report file and the viewer, and back to the checks menu with the same
// item highlighted.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

constexpr int kMenuColumn = 45;
constexpr std::uint8_t kHighlight = 1 + 16 * 7;

// Drive C with RA\CONFIG.RA and the user base in RA\MSGBASE, and the
// program's folder (the work folder, or the user-base folder itself).
class ChecksThroughTheProgram : public ::testing::Test, protected testkit::Site {
protected:
    std::string userDir = drive + "/RA/MSGBASE";
    std::string users;

    void WriteUsers(const std::vector<demo::UserFixture>& list) {
        users = UserBytes(list);
        Site::WriteUsers(users);
        WriteConfig();
    }

    testkit::Run Start(const std::string& keys, const std::string& cwd) {
        if (cwd != work) {
            testkit::WriteBytes(cwd + "/USAGE.CFG", "C:\\RA\\NODE1\\\r\n");
            std::filesystem::copy_file(testkit::KestrumOvr(), cwd + "/KESTRUM.OVR",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return testkit::RunKestrum(testkit::RunOptions(keys, cwd, Environment()));
    }

    static demo::UserFixture User(const std::string& name, std::uint32_t crc) {
        demo::UserFixture u;
        u.name = name;
        u.handle = name;
        u.passwordCrcOverride = crc;
        return u;
    }
};

TEST_F(ChecksThroughTheProgram, NamesCheckWritesItsReportAndReturnsToTheSameItem) {
    WriteUsers({User("John Smith", 1), User("Jon Smith", 2), User("Ann Archer", 3)});
    // Title key, Left to the checks menu, Down to Names, Enter, Escape from
    // the viewer.
    const testkit::Run run = Start("<Space> <Left> <Down> <Down> <Down> <Down> <Enter> <Esc>", work);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    const std::string report = testkit::ReadBytes(work + "/NAME.DUP");
    EXPECT_EQ(report.size(), 544u + 77u);
    EXPECT_NE(report.find("John Smith           Similar (NAME) As   Jon Smith"), std::string::npos);
    EXPECT_NE(report.find("    Users With similar NAMES              Report Generated 22 Dec 2026    \r\n"),
              std::string::npos);
    EXPECT_EQ(run.attr(9, kMenuColumn), kHighlight) << "Names is still highlighted";
    EXPECT_NE(run.attr(5, kMenuColumn), kHighlight);
    EXPECT_FALSE(testkit::Exists(work + "/USERS.VEK"));
    EXPECT_EQ(testkit::ReadBytes(userDir + "/USERS.VEK"), users) << "the backup made at start-up";
}

TEST_F(ChecksThroughTheProgram, ACheckWithoutFindingsEndsAfterOneKey) {
    WriteUsers({User("John Smith", 1), User("Ann Archer", 2)});
    // Up from the first item reaches Password, the last.
    const testkit::Run run = Start("<Space> <Left> <Up> <Enter> <Space>", work);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP").size(), 388u);
    EXPECT_EQ(run.attr(12, kMenuColumn), kHighlight);
}

TEST_F(ChecksThroughTheProgram, TheBackupSurvivesChecksRunInTheUserBaseDirectory) {
    WriteUsers({User("Ann Lee", 7), User("Ann Lee", 7)});
    // Password (pair check) and Garbage (reads the user file directly).
    const testkit::Run run =
        Start("<Space> <Left> <Up> <Enter> <Esc> <Up> <Enter> <Space>", userDir);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(userDir + "/USERS.VEK"), users) << "the backup is untouched";
    EXPECT_EQ(testkit::ReadBytes(userDir + "/PASS.DUP").size(), 544u + 77u);
    EXPECT_EQ(testkit::ReadBytes(userDir + "/GARBLE.DUP").size(), 388u);
    EXPECT_FALSE(testkit::Exists(userDir + "/KESTRUM.WRK"));
    EXPECT_EQ(run.attr(11, kMenuColumn), kHighlight);
}

}  // namespace
}  // namespace kestrum
