// The restore: USERS.VEK copied back over USERS.BBS by the program itself,
// and the undo among its restore points, which says what it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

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
    // The last key closes the box that says why.
    rig::Installation inst("<Enter> y <Space>", original);
    inst.k().con.CLEARSCR();
    ASSERT_EQ(inst.Run(3), "");
    EXPECT_EQ(inst.Users(), original);
    EXPECT_EQ(inst.ctx().backend.traceLines().back(), "COPY C:\\RA\\USERS.VEK C:\\RA\\USERS.BBS failed");
    EXPECT_EQ(inst.ctx().attrAt(0, 0), 0) << "one blank written black on black";
    EXPECT_EQ(inst.ctx().attrAt(0, 1), 7);
    EXPECT_EQ(inst.ctx().rowText(1).substr(0, 26), "        0 file(s) copied. ");
}

// The words of the framed box on the screen, its lines joined with spaces.
std::string BoxWords(testkit::HeadlessContext& ctx) {
    std::string words;
    for (int r = 0; r < 25; ++r) {
        const std::string row = ctx.rowText(r);
        if (testkit::Glyphs(row, 5, 1) != "│" || testkit::Glyphs(row, 74, 1) != "│") continue;
        std::string line = testkit::Glyphs(row, 7, 66);
        line.erase(line.find_last_not_of(' ') + 1);
        line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
        if (!line.empty()) words += (words.empty() ? "" : " ") + line;
    }
    return words;
}

TEST(Restore, ACopyThatFailsBeforeWritingSaysSoInABoxAndChangesNothing) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const testkit::Site&)> plant;
        std::string reason;
    };
    const Case cases[] = {
        {"no USERS.VEK", [](const testkit::Site&) {}, "reading C:\\RA\\USERS.VEK failed: the file does not exist"},
        // Root opens any file for writing; a folder it cannot.
        {"a folder at USERS.BBS",
         [](const testkit::Site& site) {
             site.WriteBackup(rig::EncodeFile({{"Old Timer", 99}}));
             fs::remove(site.usersPath);
             fs::create_directory(site.usersPath);
         },
         "opening C:\\RA\\USERS.BBS failed: it is a folder"},
    };
    for (const Case& c : cases) {
        const std::string original = rig::EncodeFile(Users());
        rig::Installation inst("<Enter> y", original);
        c.plant(inst.site());
        const std::string vek = testkit::Exists(inst.site().backupPath) ? testkit::ReadBytes(inst.site().backupPath) : "";
        EXPECT_EQ(inst.Run(3), "keys-exhausted") << c.what << ": the box waits for a key";
        EXPECT_EQ(BoxWords(inst.ctx()), "C:\\RA\\USERS.BBS was not restored from USERS.VEK: " + c.reason + ". (C:\\RA\\USERS.BBS = " +
                                            inst.usersPath() + ") C:\\RA\\USERS.BBS has not been touched. Press A Key!")
            << c.what << "\n" << inst.ctx().dump();
        EXPECT_NE(inst.ctx().dump().find("RESTORE FAILED"), std::string::npos) << c.what;
        EXPECT_EQ(inst.ctx().backend.traceLines().back(), "COPY C:\\RA\\USERS.VEK C:\\RA\\USERS.BBS failed") << c.what;
        if (fs::is_directory(inst.usersPath())) {
            EXPECT_TRUE(fs::is_empty(inst.usersPath())) << c.what;
        } else {
            EXPECT_EQ(inst.Users(), original) << c.what;
        }
        if (!vek.empty()) {
            EXPECT_EQ(testkit::ReadBytes(inst.site().backupPath), vek) << c.what;
        }
    }
}

TEST(Restore, ACopyThatFailsWhileWritingEndsInTheFatalHandlerNotInTheBox) {
    // A backup larger than the disk has room for: the copy stops part-way
    // into the user file. No key is left for a box to wait on. Its records
    // past the user file's end are zeros, which the journal needs no line
    // for, so the journal still fits.
    const std::string users = rig::EncodeFile(Users());
    rig::Installation inst("<Enter> y", users);
    inst.site().WriteBackup(users + std::string(100 * userbase::kRecordSize, '\0'));
    std::string ended;
    {
        testkit::ScopedFileSizeLimit full(64 * 1024);
        ended = inst.Run(3);
    }
    EXPECT_EQ(ended, "fatal 39");
    EXPECT_EQ(inst.ctx().rowText(4).substr(0, 30), "Restoring USERS.BBS: the disk ") << inst.ctx().dump();
}

}  // namespace
}  // namespace kestrum::massedit

namespace kestrum::massedit {
namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Change #1 gave Ann and Cal 9 credits; the user file is then found as the
// case leaves it. Ann's record is put back in every case.
TEST(Restore, TheUndoneBoxCountsEachKindOfRecordTheUndoFound) {
    const std::string original = rig::EncodeFile(Users());
    const std::string nine("\x09\x00\x00\x00", 4);
    auto credits = [&](long r) { return original.substr(static_cast<std::size_t>(rig::At(r, rig::R::credits)), 4); };
    auto line = [&](long r, const std::string& name) {
        return "RECORD " + std::to_string(r) + " OFFSET " + std::to_string(rig::At(r, rig::R::credits)) + " OLD " +
               Hex(credits(r)) + " NEW " + Hex(nine) + " NAME " + name + "\r\n";
    };
    auto cal = [&](const std::string& file, int field, const std::string& bytes) {
        return rig::WithBytes(file, rig::At(2, field), bytes);
    };
    const std::string annNine = rig::WithBytes(original, rig::At(0, rig::R::credits), nine);
    const std::string seven("\x07\x00\x00\x00", 4);
    const std::string cy = std::string(1, '\x08') + "Cy Newer";
    struct Case {
        const char* what;
        bool ended;
        std::string found;  // the user file when the undo begins
        std::string after;
        std::string words;
    };
    const Case cases[] = {
        {"both as the change left them", true, cal(annNine, rig::R::credits, nine), original, "2 writes put back."},
        {"Cal's written since", true, cal(annNine, rig::R::credits, seven), cal(original, rig::R::credits, seven),
         "1 write put back; 1 left alone, changed since."},
        {"Cal's record now another user's", true, cal(cal(annNine, rig::R::credits, nine), rig::R::name, cy),
         cal(cal(original, rig::R::credits, nine), rig::R::name, cy), "1 write put back; 1 left alone, now another user's."},
        {"cut short before Cal's bytes were stored", false, annNine, original,
         "1 write put back; 1 still as before the change."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::Installation inst("<Down> <Enter> y", c.found);
        testkit::WriteBytes(inst.site().journalPath,
                            "2026-12-22 08:25:30 BEGIN #1 security equal to 10: credits = 9\r\n" + line(0, "Ann Able") +
                                line(2, "Cal Cole") + (c.ended ? "2026-12-22 08:25:31 END #1 2 records changed\r\n" : ""));
        EXPECT_EQ(inst.Run(3), "keys-exhausted") << "the box waits for a key";
        EXPECT_NE(inst.ctx().dump().find("UNDONE"), std::string::npos) << inst.ctx().dump();
        EXPECT_EQ(BoxWords(inst.ctx()), c.words + " Press A Key!") << inst.ctx().dump();
        EXPECT_EQ(rig::Difference(c.after, inst.Users()), "");
    }
}

}  // namespace
}  // namespace kestrum::massedit
