// The work file: its bytes, its name beside the backup of the user file,
// and the texts read from it in memory.
#include <gtest/gtest.h>

#include "checks/check_table.h"
#include "checks/check_test_support.h"
#include "checks/work_file.h"

namespace kestrum::checks {
namespace {

using testing::CheckSite;
using testing::Named;

TEST(WorkFile, HoldsTheNameAndTheCopiedFieldOfEveryWholeRecord) {
    CheckSite site;
    std::vector<demo::UserFixture> users;
    for (const char* name : {"Ann Archer", "Bob Baker", "Cy Cole"}) {
        demo::UserFixture u = Named(name);
        u.voicePhone = "555-0100";
        u.birthDate = "05-17-64";
        u.passwordCrcOverride = 0x04030201;
        users.push_back(u);
    }
    site.WriteUsers(users);
    const std::string userFile = testkit::ReadBytes(site.userDir + "/USERS.BBS");
    struct Case {
        int item;
        std::size_t size;
    };
    for (const Case c : {Case{7, 123}, Case{1, 135}, Case{5, 216}, Case{4, 216}, Case{0, 156}, Case{3, 156}}) {
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        const CheckDefinition& check = kChecks[c.item];
        const WorkFileBuild build = BuildWorkFile(k, "USERS.VEK", check.offset(), check.bytes);
        EXPECT_FALSE(build.trouble) << c.item;
        EXPECT_EQ(build.bytes, static_cast<std::int32_t>(c.size)) << c.item;
        const std::string work = testkit::ReadBytes(site.work + "/USERS.VEK");
        ASSERT_EQ(work.size(), c.size) << c.item;
        const std::size_t s = c.size / 3;
        for (std::size_t u = 0; u < 3; ++u) {
            EXPECT_EQ(work.substr(u * s, 36), userFile.substr(u * 1016, 36));
            EXPECT_EQ(work.substr(u * s + 36, s - 36), userFile.substr(u * 1016 + check.offset(), s - 36));
        }
    }
}

TEST(WorkFile, LeavesOutAPartialRecordAndIsEmptyForAnEmptyUserFile) {
    CheckSite site;
    std::vector<demo::UserFixture> users(10, Named("Ann"));
    // The 500 extra bytes fall short of a 1016-byte record, so only the ten whole ones count: 10 *
    // 41 = 410.
    site.WriteUsers(users, std::string(500, 'x'));
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    BuildWorkFile(k, "USERS.VEK", 383, 5);
    EXPECT_EQ(testkit::ReadBytes(site.work + "/USERS.VEK").size(), 410u);
    EXPECT_EQ(LoadWorkFile(k, "USERS.VEK", 41).count(), 10);
    site.WriteUsers({});
    // This build meets the 410 bytes left by the first. An empty result shows that the old file
    // was replaced, not merely written over from its start.
    BuildWorkFile(k, "USERS.VEK", 383, 5);
    EXPECT_EQ(testkit::ReadBytes(site.work + "/USERS.VEK"), "");
}

TEST(WorkFile, TakesAnotherNameWhereItWouldMeetTheBackup) {
    CheckSite site;
    site.WriteUsers({Named("Ann")});
    Kestrum& k = site.Start("");
    {
        const testkit::ScopedCwd in(site.work);
        EXPECT_EQ(WorkFileName(k), "USERS.VEK");
    }
    {
        const testkit::ScopedCwd in(site.userDir);
        // The choice rests on where the name leads, not on whether a backup is there: a work file
        // made first would occupy the backup's place.
        EXPECT_EQ(WorkFileName(k), "KESTRUM.WRK") << "no backup yet";
        testkit::WriteBytes(site.userDir + "/users.vek", "backup");
        EXPECT_EQ(WorkFileName(k), "KESTRUM.WRK") << "a backup in another case";
    }
    // The same folder reached through a link.
    std::filesystem::create_directory_symlink(site.userDir, site.root / "link");
    // As text, the link's path differs from the user-base directory, so comparing the two strings
    // would not reveal that they are one folder.
    const testkit::ScopedCwd in(site.root / "link");
    EXPECT_EQ(WorkFileName(k), "KESTRUM.WRK");
}

TEST(WorkFile, NoCheckTouchesTheBackupWhenRunInTheUserBaseDirectory) {
    for (const int item : {7, 4, 6}) {
        CheckSite site;
        std::filesystem::copy_file(site.work + "/KESTRUM.OVR", site.userDir + "/KESTRUM.OVR");
        demo::UserFixture a = Named("Ann Lee");
        demo::UserFixture b = Named("Ann Lee");
        // Equal names with equal password CRCs give the password check a pair to report.
        a.passwordCrcOverride = b.passwordCrcOverride = 9;
        site.WriteUsers({a, b});
        // These 27 bytes are fewer than the 36 of a name alone, so a check that took the backup
        // for its work file would find no whole record in it and no pair.
        const std::string backup = "the backup of the user file";
        testkit::WriteBytes(site.userDir + "/USERS.VEK", backup);
        ASSERT_EQ(site.Run(item, "<Esc>", site.userDir), "") << item;
        EXPECT_EQ(testkit::ReadBytes(site.userDir + "/USERS.VEK"), backup) << item;
        EXPECT_FALSE(testkit::Exists(site.userDir + "/KESTRUM.WRK")) << item;
        const auto lines =
            testing::SplitLines(site.ReportBytes(std::string(kChecks[item].reportFile), site.userDir));
        // For item 6 only the untouched backup and the absence of a leftover work file are tested.
        if (item != 6) {
            EXPECT_EQ(lines.size(), 8u) << "the pair found in USERS.BBS, not in the backup";
        }
    }
}

TEST(WorkFile, IsReadBackWholeOrNotAtAll) {
    // Another size than was written (cut, or grown by someone else) is told,
    // not taken for a user base of another size.
    for (const long size : {123L, 100L, 164L}) {
        CheckSite site;
        site.WriteUsers({Named("Ann"), Named("Bob"), Named("Cy")});
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        const WorkFileBuild build = BuildWorkFile(k, "USERS.VEK", 383, 5);
        // 123 is the 3 * 41 that was written, and 100 cuts into the third record. 164 is exactly 4
        // * 41 and would pass for four users, so only the comparison with the size in the build
        // result gives it away.
        std::filesystem::resize_file(site.work + "/USERS.VEK", static_cast<std::uintmax_t>(size));
        std::optional<FileTrouble> trouble;
        const WorkImage image = LoadWorkFile(k, "USERS.VEK", 41, build, trouble);
        if (size == 123) {
            EXPECT_FALSE(trouble);
            EXPECT_EQ(image.count(), 3);
        } else {
            ASSERT_TRUE(trouble) << size;
            EXPECT_EQ(TroubleMessage(*trouble),
                      "Cannot read the work file USERS.VEK: it does not hold what was written to it");
        }
    }
}

TEST(WorkImage, ReadsTextsAsTheNameDisplayDoes) {
    std::string bytes(72 * 2, '\0');
    bytes[0] = 3;
    // The explicit length carries the zero byte in the middle; as a plain C string the literal
    // would end after the A.
    bytes.replace(1, 3, std::string("A\0B", 3));
    bytes[72] = static_cast<char>(200);  // runs past the record and the file
    bytes.replace(73, 3, "XYZ");
    bytes[80] = 'Q';
    const WorkImage image(bytes, 72);
    EXPECT_EQ(image.count(), 2);
    EXPECT_EQ(image.textAt(0), "AB");
    EXPECT_EQ(image.shownAt(0), "AB" + std::string(22, ' '));
    // The text starts at 73 and its length byte asks for 200 bytes, though the file ends at 144.
    // The zeros at 76 to 79, and those read past the end, add nothing, so XYZ is joined directly
    // to the Q at 80.
    EXPECT_EQ(image.textAt(72), "XYZQ");
    EXPECT_EQ(image.byteAt(10000), 0);
    std::string longText(1, static_cast<char>(100));
    longText += std::string(100, 'L');
    // All 100 announced characters are present, so it is the 80-character limit that cuts the text
    // here, not the end of the data.
    EXPECT_EQ(WorkImage(longText, 72).textAt(0), std::string(80, 'L'));
}

}  // namespace
}  // namespace kestrum::checks

namespace kestrum::checks {
namespace {

TEST(WorkFile, AWorkFileThatCannotBeMadeIsFatalWithTheCodeOfItsOpen) {
    // With every file slot but one taken, USERS.BBS takes the last one and
    // the work file can be neither created nor opened for reading and
    // writing: the open's "too many open files" ends the program.
    CheckSite site;
    site.WriteUsers({Named("Ann"), Named("Bob")});
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    // The handles are not closed, so each pass uses up one slot for the rest of the test. Every
    // open has to succeed, or more than one slot would be left for the build.
    for (int taken = 0; taken < lib::kSlotCount - 1; ++taken) {
        lib::Handle handle = 0;
        lib::FileError err = 0;
        k.files.FOPEN("KESTRUM.OVR", 0, handle, err);
        ASSERT_EQ(err, 0);
    }
    try {
        // A fatal error arrives here as a host::ProgramEnd exception, so FAIL is reached only if
        // the build returns.
        BuildWorkFile(k, "USERS.VEK", 383, 5);
        FAIL() << "the build went on";
    } catch (const host::ProgramEnd& end) {
        EXPECT_EQ(end.reason, "fatal 4");
    }
    EXPECT_EQ(site.ctx->rowText(3).substr(0, 6), "     4");
}

}  // namespace
}  // namespace kestrum::checks
