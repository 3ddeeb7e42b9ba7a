/*
 * Exercises the user file access on real files under a temporary drive. Each test installs a file
 * image, opens it, works on fields through record offsets, and compares values, screen cells or
 * the final bytes on disk. The images avoid zero bytes where a zero is the expected answer past
 * the end of the file, so real data cannot pass for it.
 */
#include "userbase/user_file.h"

#include <gtest/gtest.h>

#include "tests/testkit/testkit.h"
#include "userbase/user_record.h"

namespace kestrum::userbase {
namespace {

// Records filled with a running byte pattern, so any stray write shows.
std::string PatternRecords(int count) {
    std::string bytes(static_cast<std::size_t>(count * kRecordSize), '\0');
    // Values run from 1 to 251. As 1016 % 251 is 12, the same field differs between neighbouring
    // records, so an access to the wrong record shows too.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(1 + i % 251);
    return bytes;
}

// A length-prefixed text at `at`.
void PutText(std::string& bytes, long at, const std::string& text, int lengthByte) {
    // The length is given apart from the text, so a case can store one that disagrees with the
    // characters behind it, such as 0 before a stale name.
    bytes[static_cast<std::size_t>(at)] = static_cast<char>(lengthByte);
    bytes.replace(static_cast<std::size_t>(at + 1), text.size(), text);
}

class UserFileTest : public ::testing::Test {
protected:
    // The order of these members matters: ctx takes its drive path from root, and k refers into
    // ctx.
    testkit::TempDir root;
    testkit::HeadlessContext ctx{"", {"KESTRUM_DRIVE_C=" + root.path()}};
    Kestrum& k = ctx.k;

    // Call this before OpenUserFile: it both writes the image and points the user base at it.
    // Drive C: is the temporary root, so both paths mean the same file.
    void Install(const std::string& bytes) {
        testkit::WriteBytes(root / "RA/USERS.BBS", bytes);
        k.ra.userBase = "C:\\RA\\";
    }
    std::string OnDisk() const { return testkit::ReadBytes(root / "RA/USERS.BBS"); }
};

TEST_F(UserFileTest, CountsWholeRecordsOnly) {
    const struct {
        std::size_t size;
        // The count is a rounded-down division: 1015 / 1016 gives 0, and 3548 / 1016 gives 3 with
        // the 500 odd bytes ignored.
        long users;
    } cases[] = {{0, 0}, {1015, 0}, {1016, 1}, {3 * 1016, 3}, {3 * 1016 + 500, 3}};
    for (const auto& c : cases) {
        Install(std::string(c.size, 'x'));
        UserFile file = OpenUserFile(k, 0);
        EXPECT_EQ(UserCount(k, file), c.users) << c.size;
        CloseUserFile(k, file);
        EXPECT_EQ(file.handle, 0);
    }
}

TEST_F(UserFileTest, WordsAreLittleEndianAndOnlyTheirBytesChange) {
    std::string bytes = PatternRecords(3);
    Install(bytes);
    UserFile file = OpenUserFile(k, 2);
    // This is byte 1016 + 450 = 1466, where the pattern holds 212 and then 213, so the first read
    // gives 212 + 256 x 213 = 54740.
    const long at = RecordOffset(1, UserRecord::security);
    const auto before = ReadWord(k, file, at);
    EXPECT_EQ(before, static_cast<std::uint8_t>(bytes[at]) + 256 * static_cast<std::uint8_t>(bytes[at + 1]));
    WriteWord(k, file, at, 1000);
    // A read after a write needs no help from the caller: each has its seek.
    EXPECT_EQ(ReadWord(k, file, at), 1000);
    WriteByte(k, file, RecordOffset(2, UserRecord::flagsA), 0x81);
    EXPECT_EQ(ReadByte(k, file, RecordOffset(2, UserRecord::flagsA)), 0x81);
    EXPECT_EQ(ReadByte(k, file, RecordOffset(0, UserRecord::language)), static_cast<std::uint8_t>(bytes[915]));
    CloseUserFile(k, file);

    // 1000 is 3 x 256 + 232, stored low byte first. The same three bytes are patched in the
    // expected image, so comparing the whole file also catches a write anywhere else.
    bytes[static_cast<std::size_t>(at)] = static_cast<char>(232);
    bytes[static_cast<std::size_t>(at + 1)] = 3;
    bytes[static_cast<std::size_t>(RecordOffset(2, UserRecord::flagsA))] = static_cast<char>(0x81);
    EXPECT_EQ(OnDisk(), bytes);
}

TEST_F(UserFileTest, ReadsPastTheEndGiveZero) {
    Install(std::string(1016, '\x7f'));
    UserFile file = OpenUserFile(k, 0);
    // Record 5 starts at byte 5080, far beyond this one-record file. ReadWord checks each byte it
    // reads, so the end of the file must also count as no error.
    EXPECT_EQ(ReadWord(k, file, RecordOffset(5, UserRecord::security)), 0);
    CloseUserFile(k, file);
}

TEST_F(UserFileTest, ShowNamePadsTo24AndPrintsAtTheCursor) {
    const struct {
        const char* what;
        std::string stored;  // the characters behind the length byte
        int lengthByte;
        std::string shown;
        long fileEndsAfter = 0;  // characters of the text the file still holds; 0: whole records
    } cases[] = {
        {"ten characters", "Ann Archer", 10, "Ann Archer" + std::string(14, ' ')},
        {"thirty characters", std::string(30, 'n'), 30, std::string(30, 'n')},
        {"length 0 with stale characters", "Stale Name", 0, std::string(24, ' ')},
        {"a zero byte adds nothing", std::string("Bo\0b", 4), 4, "Bob" + std::string(21, ' ')},
        {"more than 80 kept to 80", std::string(200, 'L'), 200, std::string(80, 'L')},
        {"the file ends inside the text", "Truncated Tim", 13, "Trunc" + std::string(19, ' '), 5},
    };
    for (const auto& c : cases) {
        std::string bytes = PatternRecords(2);
        PutText(bytes, RecordOffset(1, UserRecord::name), c.stored, c.lengthByte);
        const long textAt = RecordOffset(1, UserRecord::name) + 1;
        // Keeps 5 of the 13 characters. The other 8 read as 0 and add nothing, leaving "Trunc" to
        // be padded with 19 spaces.
        if (c.fileEndsAfter > 0) bytes.resize(static_cast<std::size_t>(textAt + c.fileEndsAfter));
        Install(bytes);
        UserFile file = OpenUserFile(k, 0);
        k.con.CLEARSCR();
        // A colour other than 14, 0 to start from, so the attribute checks below prove that
        // ShowName set it.
        k.con.SETCOLOR(7, 1);
        k.con.MOVETO(20, 8);
        const text::Text shown = ShowName(k, file, RecordOffset(1, UserRecord::name));
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(k.con.attribute(), 14) << c.what;
        const std::string row = ctx.rowText(20).substr(8);
        // From column 8 only 72 of the 80 columns remain, so the longest text is compared on
        // screen up to there; the returned value is checked in full above.
        const std::string expected = c.shown.substr(0, 72);
        EXPECT_EQ(row.substr(0, expected.size()), expected) << c.what;
        EXPECT_EQ(ctx.attrAt(20, 8), 14) << c.what;
        EXPECT_EQ(k.con.col(), 0) << c.what << ": the line break follows";

        // DrawName leaves the very same cells, cursor and colour.
        const auto cells = [&] { return std::string(reinterpret_cast<const char*>(k.con.screen()), 4000); };
        // Copied before the screen is cleared, because DrawName draws over the same memory.
        const std::string screen = cells();
        const int shownRow = k.con.row();
        // The same start as before ShowName, so any difference comes from DrawName.
        k.con.CLEARSCR();
        k.con.SETCOLOR(7, 1);
        k.con.MOVETO(20, 8);
        DrawName(k, file, RecordOffset(1, UserRecord::name));
        CloseUserFile(k, file);
        EXPECT_EQ(cells(), screen) << c.what;
        EXPECT_EQ(k.con.row(), shownRow) << c.what;
        EXPECT_EQ(k.con.col(), 0) << c.what;
        EXPECT_EQ(k.con.attribute(), 14) << c.what;
    }
}

TEST_F(UserFileTest, SilentShowNameReadsTheCallersOffsetAndPrintsNothing) {
    std::string bytes = PatternRecords(2);
    // The name field keeps its pattern bytes, so "Hawk" can only come from the offset passed in.
    PutText(bytes, RecordOffset(1, UserRecord::handle), "Hawk", 4);
    Install(bytes);
    UserFile file = OpenUserFile(k, 0);
    // Needs no reset: googletest builds a new fixture, and with it a new context, for each test.
    k.silentNames = true;
    k.con.CLEARSCR();
    k.con.SETCOLOR(7, 0);
    const std::string before = ctx.dump();
    const text::Text shown = ShowName(k, file, RecordOffset(1, UserRecord::handle));
    CloseUserFile(k, file);
    EXPECT_EQ(shown, "Hawk" + std::string(20, ' '));
    EXPECT_EQ(ctx.dump(), before) << "nothing printed, the cursor unmoved";
    EXPECT_EQ(k.con.attribute(), 14) << "the colour still changes";
}

}  // namespace
}  // namespace kestrum::userbase
