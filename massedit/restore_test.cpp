// The restore: USERS.VEK copied back over USERS.BBS by the program itself.
#include <gtest/gtest.h>

#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

std::vector<rig::FixtureUser> Users() { return {{"Ann Able", 10}, {"Bob Baker", 20}, {"Cal Cole", 10}}; }

TEST(Restore, UndoesAChangeMadeSinceTheBackup) {
    const std::string original = rig::EncodeFile(Users(), 123);
    // Credits 9 for security 10, then the restore.
    rig::Installation inst("10 <Enter> <Enter> 9 <Enter> <Space> <Enter> y", original);
    inst.site().WriteBackup(original);
    ASSERT_EQ(inst.Run(0), "");
    ASSERT_NE(inst.Users(), original) << "the change was made";
    ASSERT_EQ(inst.Run(3), "");
    EXPECT_EQ(rig::Difference(original, inst.Users()), "");
    EXPECT_EQ(inst.ctx().backend.traceLines().back(), "COPY C:\\RA\\USERS.VEK C:\\RA\\USERS.BBS ok");
    // The copy's report stands from row 1, as after the start-up backup,
    // until the security menu is drawn again.
    EXPECT_EQ(inst.ctx().rowText(1).substr(0, 26), "        1 file(s) copied. ");
}

TEST(Restore, ReachesTheRightFilesWhateverTheDirectoryLength) {
    // 60 characters of directory: far more than a command line of 80 could
    // hold with both names.
    const std::string deep = "USERBASE.DIRECTORY.WITH.A.LONG.NAME\\AND.ANOTHER.LEVEL";
    const std::string original = rig::EncodeFile(Users());
    rig::Installation inst("<Enter> y", rig::FillerBytes(2032, 8), {12, 22, 2026}, "C:\\" + deep + "\\");
    testkit::WriteBytes(inst.site().drive + "/USERBASE.DIRECTORY.WITH.A.LONG.NAME/AND.ANOTHER.LEVEL/USERS.VEK",
                        original);
    ASSERT_EQ(inst.Run(3), "");
    EXPECT_EQ(rig::Difference(original, inst.Users()), "");
}

TEST(Restore, WithoutABackupChangesNothingAndReportsNoCopy) {
    const std::string original = rig::EncodeFile(Users());
    rig::Installation inst("<Enter> y", original);
    inst.k().con.CLEARSCR();
    ASSERT_EQ(inst.Run(3), "");
    EXPECT_EQ(inst.Users(), original);
    EXPECT_EQ(inst.ctx().backend.traceLines().back(), "COPY C:\\RA\\USERS.VEK C:\\RA\\USERS.BBS failed");
    EXPECT_EQ(inst.ctx().attrAt(0, 0), 0) << "one blank written black on black";
    EXPECT_EQ(inst.ctx().attrAt(0, 1), 7);
    EXPECT_EQ(inst.ctx().rowText(1).substr(0, 26), "        0 file(s) copied. ");
}

}  // namespace
}  // namespace kestrum::massedit
