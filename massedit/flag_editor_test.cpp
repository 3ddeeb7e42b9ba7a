// The flag editor: one flag or all eight of a letter, on or off, for the
// selected users; every selected user is written and counted.
#include <gtest/gtest.h>

#include "massedit/flag_editor.h"
#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using rig::At;
using rig::FixtureUser;
namespace R = userbase::UserRecord;

// Right column, then down from item 18 to `item`.
std::string FlagItemKeys(int item) {
    std::string keys = " <Right>";
    for (int i = 18; i < item; ++i) keys += " <Down>";
    return keys + " <Enter> ";
}

std::vector<FixtureUser> Users() {
    std::vector<FixtureUser> users;
    const std::array<std::uint8_t, 4> flags[] = {
        {0, 0x11, 0x22, 0x33}, {8, 0xFF, 0x44, 0x55}, {0xF7, 0x0F, 0x66, 0x77}, {0, 0xF0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        FixtureUser u;
        u.name = "Flag User " + std::to_string(i);
        u.security = i == 3 ? 99 : 40;  // the last one is not selected
        u.flags = flags[i];
        users.push_back(u);
    }
    return users;
}

TEST(FlagEditor, FlagFourOfAOnSetsTheBitAndCountsUsersThatHadIt) {
    const std::string before = rig::EncodeFile(Users(), 200);
    // Item 23 (flags A on); three arrows from flag 1 reach flag 4.
    rig::Installation inst("40 <Enter>" + FlagItemKeys(23) + "<Right> <Right> <Right> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    std::string expected = rig::WithBytes(before, At(0, R::flagsA), "\x08");
    expected = rig::WithBytes(expected, At(2, R::flagsA), "\xFF");
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    const std::string row = inst.ctx().rowText(23);
    EXPECT_EQ(row.substr(0, 24), "Flag User 2             ") << "the name alone, from column 0";
    EXPECT_EQ(row.substr(35, 23), "Changes Made To 3 Users") << "user 1 had flag 4 and still counts";
}

TEST(FlagEditor, FlagsBOffAllClearsTheWholeByte) {
    const std::string before = rig::EncodeFile(Users(), 200);
    // Item 26 (flags B off); a left arrow from flag 1 selects ALL.
    rig::Installation inst("40 <Enter>" + FlagItemKeys(26) + "<Left> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    std::string expected = before;
    for (long r : {0, 1, 2}) expected = rig::WithBytes(expected, At(r, R::flagsB), std::string(1, '\0'));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    EXPECT_EQ(inst.ctx().rowText(23).substr(35, 23), "Changes Made To 3 Users");
}

TEST(FlagEditor, FlagsDOnAllSetsTheWholeByte) {
    const std::string before = rig::EncodeFile(Users());
    rig::Installation inst("40 <Enter>" + FlagItemKeys(29) + "<Left> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    std::string expected = before;
    for (long r : {0, 1, 2}) expected = rig::WithBytes(expected, At(r, R::flagsD), "\xFF");
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
}

TEST(FlagEditor, EscapeInTheSelectorWritesNothing) {
    const std::string before = rig::EncodeFile(Users());
    rig::Installation inst("40 <Enter>" + FlagItemKeys(24) + "<Right> <Esc>", before);
    EXPECT_EQ(inst.Run(0), "");
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
}

TEST(FlagRows, OneBitMovesOnlyThatBit) {
    EXPECT_EQ(ChangedFlags(0xF7, FlagRowOf('A', false), 0), 0xF6);
    EXPECT_EQ(ChangedFlags(0xF6, FlagRowOf('A', false), 0), 0xF6);
    EXPECT_EQ(ChangedFlags(0x00, FlagRowOf('B', true), 7), 0x80);
}

}  // namespace
}  // namespace kestrum::massedit
