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

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

constexpr int kMenuColumn = 45;
constexpr std::uint8_t kHighlight = 1 + 16 * 7;

// Drive C with RA\CONFIG.RA and the user base in RA\MSGBASE, and the
// program's folder (the work folder, or the user-base folder itself).
class ChecksThroughTheProgram : public ::testing::Test {
protected:
    testkit::TempDir root;
    std::string drive = root / "c";
    std::string userDir = root / "c/RA/MSGBASE";
    std::string work = root / "work";
    std::string users;

    void WriteUsers(const std::vector<demo::UserFixture>& list) {
        users.clear();
        for (const auto& u : list) {
            const demo::UserRecordBytes record = demo::encodeUser(u);
            users.append(record.begin(), record.end());
        }
        testkit::WriteBytes(userDir + "/USERS.BBS", users);
        testkit::WriteBytes(drive + "/RA/CONFIG.RA", Bytes(demo::encodeConfig(demo::ConfigFixture{})));
    }

    testkit::Run Start(const std::string& keys, const std::string& cwd) {
        std::filesystem::create_directories(cwd);
        testkit::WriteBytes(cwd + "/USAGE.CFG", "C:\\RA\\NODE1\\\r\n");
        std::filesystem::copy_file(testkit::KestrumOvr(), cwd + "/KESTRUM.OVR",
                                   std::filesystem::copy_options::overwrite_existing);
        return testkit::RunKestrum(testkit::RunOptions{keys, cwd, {"RA=C:\\RA", "KESTRUM_DRIVE_C=" + drive}});
    }

    static demo::UserFixture User(const std::string& name, std::uint32_t crc) {
        demo::UserFixture u;
        u.name = name;
        u.handle = name;
        u.passwordCrcOverride = crc;
        return u;
    }

    static std::uint8_t AttrAt(const testkit::Run& run, int r, int c) {
        return static_cast<std::uint8_t>(run.dumpRaw[static_cast<std::size_t>((r * 80 + c) * 2 + 1)]);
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
    EXPECT_EQ(AttrAt(run, 9, kMenuColumn), kHighlight) << "Names is still highlighted";
    EXPECT_NE(AttrAt(run, 5, kMenuColumn), kHighlight);
    EXPECT_FALSE(testkit::Exists(work + "/USERS.VEK"));
    EXPECT_EQ(testkit::ReadBytes(userDir + "/USERS.VEK"), users) << "the backup made at start-up";
}

TEST_F(ChecksThroughTheProgram, ACheckWithoutFindingsEndsAfterOneKey) {
    WriteUsers({User("John Smith", 1), User("Ann Archer", 2)});
    // Up from the first item reaches Password, the last.
    const testkit::Run run = Start("<Space> <Left> <Up> <Enter> <Space>", work);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP").size(), 388u);
    EXPECT_EQ(AttrAt(run, 12, kMenuColumn), kHighlight);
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
    EXPECT_EQ(AttrAt(run, 11, kMenuColumn), kHighlight);
}

}  // namespace
}  // namespace kestrum
