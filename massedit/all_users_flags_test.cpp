// Every flag of every user on or off after the warning, and the answers
// that write nothing.
#include <gtest/gtest.h>

#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using rig::At;
namespace R = userbase::UserRecord;

// Flags A and B vary with the user number while C and D stay at 0x0F and 0xF0, so both ON and OFF
// have bits to change in every record.
std::vector<rig::FixtureUser> ManyUsers(int n) {
    std::vector<rig::FixtureUser> users(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& u = users[static_cast<std::size_t>(i)];
        u.name = "User " + std::to_string(i);
        u.security = static_cast<std::uint16_t>(i * 7);
        u.flags = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), 0x0F, 0xF0};
    }
    return users;
}

TEST(AllUsersFlags, OnSetsFourBytesOfEveryWholeRecord) {
    const std::string before = rig::EncodeFile(ManyUsers(120), 700);
    rig::Installation inst("y <Space>", before);
    ASSERT_EQ(inst.Run(7), "");
    // The expected file is the old one with only the four flag bytes replaced from flagsA on, so a
    // stray write anywhere else shows up as a difference too.
    std::string expected = before;
    for (long r = 0; r < 120; ++r) expected = rig::WithBytes(expected, At(r, R::flagsA), "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    const std::string row = inst.ctx().rowText(23);
    // Names count from 0, so the last of 120 users is User 119; the spaces after it show that
    // nothing is left over from earlier text.
    EXPECT_EQ(row.substr(0, 24), "Changed User 119        ");
    EXPECT_EQ(row.substr(35, 25), "Changes Made To 120 Users");
    EXPECT_EQ(row.substr(68, 11), "Press A Key");
    EXPECT_EQ(inst.Count("TONE 20 100"), 3);
}

TEST(AllUsersFlags, OffClearsThemAfterACapitalY) {
    const std::string before = rig::EncodeFile(ManyUsers(3));
    rig::Installation inst("Y <Space>", before);
    ASSERT_EQ(inst.Run(8), "");
    std::string expected = before;
    // Built by length, because a literal of zero bytes would end at its first one when turned into
    // a string.
    for (long r = 0; r < 3; ++r) expected = rig::WithBytes(expected, At(r, R::flagsA), std::string(4, '\0'));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    EXPECT_EQ(inst.ctx().rowText(23).substr(35, 23), "Changes Made To 3 Users");
}

TEST(AllUsersFlags, AnyOtherAnswerWritesNothing) {
    const std::string before = rig::EncodeFile(ManyUsers(5));
    // Enter counts as No, as the capital N in the question promises. No tone may sound, since
    // those come with a completed change.
    for (const char* answer : {"n", "N", "<Enter>", "<Esc>", "<Space>"}) {
        rig::Installation inst(answer, before);
        EXPECT_EQ(inst.Run(7), "") << answer;
        EXPECT_EQ(rig::Difference(before, inst.Users()), "") << answer;
        EXPECT_EQ(inst.Count("TONE 20 100"), 0) << answer;
        // The warning is what the operator saw.
        EXPECT_EQ(inst.ctx().rowText(23).substr(0, 16), " W A R N I N G! ") << answer;
        // Colour 12 on background 15, with the background in the upper four bits.
        EXPECT_EQ(inst.ctx().attrAt(23, 0), 12 + 16 * 15) << answer;
    }
}

TEST(AllUsersFlags, FileWithoutAWholeRecordReportsNoUser) {
    // The 500 bytes are less than one record, so confirming still runs the change to its end, with
    // a count of 0 and the file as it was.
    const std::string before = rig::FillerBytes(500, 3);
    rig::Installation inst("y <Space>", before);
    ASSERT_EQ(inst.Run(7), "");
    EXPECT_EQ(inst.Users(), before);
    EXPECT_EQ(inst.ctx().rowText(23).substr(35, 23), "Changes Made To 0 Users");
}

}  // namespace
}  // namespace kestrum::massedit
