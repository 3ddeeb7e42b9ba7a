// The checks through the built program: from the checks menu to the
// report file and the viewer, and back to the checks menu with the same
// item highlighted.
#include <gtest/gtest.h>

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
    std::string users;

    void WriteUsers(const std::vector<demo::UserFixture>& list) {
        users = UserBytes(list);
        Site::WriteUsers(users);
        WriteConfig();
    }

    testkit::Run Start(const std::string& keys, const std::string& cwd) {
        if (cwd != work) MakeWorkFolder(cwd);
        return StartIn(cwd, keys);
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
    // Up twice from the first item reaches Password, the last but one.
    const testkit::Run run = Start("<Space> <Left> <Up> <Up> <Enter> <Space>", work);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(work + "/PASS.DUP").size(), 388u);
    EXPECT_EQ(run.attr(12, kMenuColumn), kHighlight);
}

TEST_F(ChecksThroughTheProgram, TheBackupSurvivesChecksRunInTheUserBaseDirectory) {
    WriteUsers({User("Ann Lee", 7), User("Ann Lee", 7)});
    // Password (pair check) and Garbage (reads the user file directly).
    const testkit::Run run =
        Start("<Space> <Left> <Up> <Up> <Enter> <Esc> <Up> <Enter> <Space>", userDir);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(userDir + "/USERS.VEK"), users) << "the backup is untouched";
    EXPECT_EQ(testkit::ReadBytes(userDir + "/PASS.DUP").size(), 544u + 77u);
    EXPECT_EQ(testkit::ReadBytes(userDir + "/GARBLE.DUP").size(), 388u);
    EXPECT_FALSE(testkit::Exists(userDir + "/KESTRUM.WRK"));
    EXPECT_EQ(run.attr(11, kMenuColumn), kHighlight);
}

// A report at its limit, moved to its end a line at a time: its last line,
// the short note of what was left out, is drawn where the end line stood
// and leaves nothing of it; every row holds its line and blanks.
TEST_F(ChecksThroughTheProgram, TheViewerShowsAFullReportsEndRowByRow) {
    // 41 users of one password: 820 pairs, of which 801 are listed.
    WriteUsers(std::vector<demo::UserFixture>(41, User("Ann Lee", 7)));
    const testkit::Run run = Start("<Space> <Left> <Up> <Up> <Enter> <End> <Up> <Down>", work);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    std::vector<std::string> lines;
    const std::string report = testkit::ReadBytes(work + "/PASS.DUP");
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(report.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), 809u);
    ASSERT_EQ(lines.back(), "... list stops at 801 findings; 19 more not listed");
    for (int r = 4; r <= 10; ++r) {
        std::string row = " " + lines[static_cast<std::size_t>(802 + r - 4)];
        row.resize(80, ' ');
        EXPECT_EQ(run.row(r), row) << "row " << r << "\n" << run.dump;
    }
}

// The password check with the working folder's disk full: no file may grow
// past 10,000 bytes, room for the report's header and the dumps but not for
// the user file's backup (whose notice takes the second key) nor for what
// the check writes next.
class ChecksOnAFullDisk : public ChecksThroughTheProgram {
protected:
    // Title, the backup's notice, Left to the checks menu, Up twice to Password.
    static constexpr const char* kToThePasswordCheck = "<Space> <Space> <Left> <Up> <Up> <Enter>";

    testkit::Run StartOnFullDisk(const std::string& keys) {
        testkit::RunOptions options(keys, work, Environment());
        options.wrapper = testkit::FileSizeLimitWrapper(10000);
        return testkit::RunKestrum(options);
    }

    // The check's notice waits for a key, which leads back to the checks
    // menu with Password still highlighted.
    void ExpectTheNoticeThenTheChecksMenu(const std::string& message) {
        const testkit::Run notice = StartOnFullDisk(kToThePasswordCheck);
        EXPECT_EQ(notice.trace.back(), "END keys-exhausted");
        EXPECT_EQ(notice.text(6, 2, 21), " CHECK NOT COMPLETED ") << notice.dump;
        EXPECT_EQ(notice.text(8, 2, static_cast<int>(message.size())), message) << notice.dump;
        EXPECT_EQ(notice.dump.find("NO DUPES"), std::string::npos);
        EXPECT_EQ(notice.dump.find("Viewing"), std::string::npos) << "no report is shown";

        const testkit::Run after = StartOnFullDisk(std::string(kToThePasswordCheck) + " <Space>");
        EXPECT_EQ(after.trace.back(), "END keys-exhausted");
        EXPECT_EQ(after.attr(12, kMenuColumn), kHighlight) << after.dump;
        EXPECT_FALSE(testkit::Exists(work + "/PASS.DUP")) << "no file stands for a result";
        EXPECT_FALSE(testkit::Exists(work + "/USERS.VEK"));
    }
};

TEST_F(ChecksOnAFullDisk, AWorkFileCutShortIsNotTakenForAUserBaseWithoutDupes) {
    // 300 users make a work file of 12,300 bytes; only the last two share a
    // password, which a pass over the first 10,000 bytes would never see.
    std::vector<demo::UserFixture> list;
    for (int u = 0; u < 300; ++u) {
        list.push_back(User("User " + std::to_string(u), static_cast<std::uint32_t>(u < 299 ? 100 + u : 398)));
    }
    WriteUsers(list);
    ExpectTheNoticeThenTheChecksMenu("Cannot write the work file USERS.VEK: the disk is full");
}

TEST_F(ChecksOnAFullDisk, AReportCutShortIsNotShown) {
    // 40 users of one password: 780 findings make a report of 60,604 bytes.
    WriteUsers(std::vector<demo::UserFixture>(40, User("Ann Lee", 7)));
    ExpectTheNoticeThenTheChecksMenu("Cannot write the report file PASS.DUP: the disk is full");
}

}  // namespace
}  // namespace kestrum
