// The attribute switches: ON, OFF and TOGGLE write only the users whose bit
// changes, and only that bit.
#include <gtest/gtest.h>

#include "massedit/attribute_change.h"
#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using console::Switch;
using rig::At;
using rig::FixtureUser;
namespace R = userbase::UserRecord;

constexpr std::uint8_t kHidden = 8;    // attributes2 bit 3, item 14
constexpr std::uint8_t kPostBill = 128;  // attributes2 bit 7, item 18

// The keys carry a space at both ends, so the result can be joined directly to the keys before and
// after it.
std::string Down(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += " <Down>";
    return keys + " ";
}

// Six users of security 20 (selected by "equal to 20") and one of 30.
std::vector<FixtureUser> Users() {
    std::vector<FixtureUser> users;
    // For users 0 to 4, bit 3 is clear in 0, 0x77 and 0xF7 and set in 8 and 0x48, so users 0, 2
    // and 4 lack Hidden. The other bits differ to show that they survive the switch.
    const std::uint8_t attrs2[] = {0, kHidden, 0x77, kHidden | 0x40, 0xF7, 0};
    for (int i = 0; i < 5; ++i) {
        FixtureUser u;
        u.name = "Switch User " + std::to_string(i);
        u.security = 20;
        // Gives 0x5A to 0x5E, so bit 0 is set for users 1 and 3 only.
        u.attributes1 = static_cast<std::uint8_t>(0x5A + i);
        u.attributes2 = attrs2[i];
        users.push_back(u);
    }
    FixtureUser other;
    other.name = "Not Selected";
    other.security = 30;
    // Hidden is clear here, so a selection that wrongly let this user through would change the
    // file and fail the comparison.
    other.attributes2 = 0;
    users.push_back(other);
    return users;
}

TEST(AttributeChange, HiddenOnWritesOnlyTheThreeUsersWithoutIt) {
    const std::string before = rig::EncodeFile(Users(), 300);
    // Selector starts on TOGGLE; one arrow selects ON.
    rig::Installation inst("20 <Enter>" + Down(14) + "<Enter> <Right> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    std::string expected = before;
    // The bytes 0x00, 0x77 and 0xF7 become 0x08, 0x7F and 0xFF; users 1 and 3 already have the bit
    // and must not be written.
    for (long r : {0, 2, 4}) {
        const auto old = static_cast<std::uint8_t>(before[At(r, R::attributes2)]);
        expected = rig::WithBytes(expected, At(r, R::attributes2), std::string(1, char(old | kHidden)));
    }
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    const std::string row = inst.ctx().rowText(23);
    EXPECT_EQ(row.substr(0, 22), "Changed Switch User 4 ") << "the last user written";
    EXPECT_EQ(row.substr(35, 23), "Changes Made To 3 Users");
    EXPECT_EQ(row.substr(68, 11), "Press A Key");
    EXPECT_EQ(inst.ctx().attrAt(23, 35), 10);
    // The count starts 16 columns after column 35, the length of "Changes Made To ", and has its
    // own colour.
    EXPECT_EQ(inst.ctx().attrAt(23, 51), 15) << "the count";
    EXPECT_EQ(inst.ctx().attrAt(23, 68), 15);
    EXPECT_EQ(inst.Count("TONE 20 100"), 3);
}

TEST(AttributeChange, OffForUsersWithoutTheBitWritesNothing) {
    const std::string before = rig::EncodeFile(Users());
    // Deleted is item 3, attributes1 bit 0: of the attributes1 bytes 0x5A to
    // 0x5E only users 1 and 3 have it. Two arrows select OFF.
    rig::Installation inst("20 <Enter>" + Down(3) + "<Enter> <Right> <Right> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    std::string expected = before;
    // 0x5B becomes 0x5A and 0x5D becomes 0x5C. Users 0, 2 and 4 are selected as well but have
    // nothing to clear, so the count is 2.
    for (long r : {1, 3}) {
        const auto old = static_cast<std::uint8_t>(before[At(r, R::attributes1)]);
        expected = rig::WithBytes(expected, At(r, R::attributes1), std::string(1, char(old & ~1)));
    }
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    EXPECT_EQ(inst.ctx().rowText(23).substr(35, 23), "Changes Made To 2 Users");
}

TEST(AttributeChange, NoneToChangeLeavesTheFileAndTheNameRowBlank) {
    std::vector<FixtureUser> users = Users();
    // Clears the Deleted bit for everyone beforehand, so that OFF finds no byte to change even
    // though users are selected.
    for (auto& u : users) u.attributes1 &= static_cast<std::uint8_t>(~1);
    const std::string before = rig::EncodeFile(users);
    rig::Installation inst("20 <Enter>" + Down(3) + "<Enter> <Right> <Right> <Enter> <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
    const std::string row = inst.ctx().rowText(23);
    // "Changed " is drawn for every selected user, but a name only after a write, so the rest of
    // the field up to column 35 stays blank.
    EXPECT_EQ(row.substr(0, 35), "Changed" + std::string(28, ' ')) << "no name after Changed";
    EXPECT_EQ(row.substr(35, 23), "Changes Made To 0 Users");
}

TEST(AttributeChange, ToggleTwiceRestoresEveryByte) {
    const std::string before = rig::EncodeFile(Users(), 77);
    // Post Bill is the first item of the right column; Enter takes TOGGLE.
    rig::Installation first("20 <Enter> <Right> <Enter> <Enter> <Space>", before);
    ASSERT_EQ(first.Run(0), "");
    const std::string once = first.Users();
    std::string expected = before;
    // Toggling always changes the byte, so all five selected users count: 0x00, 0x08, 0x77 and
    // 0x48 gain the bit, while 0xF7 loses it and becomes 0x77.
    for (long r = 0; r < 5; ++r) {
        const auto old = static_cast<std::uint8_t>(before[At(r, R::attributes2)]);
        expected = rig::WithBytes(expected, At(r, R::attributes2), std::string(1, char(old ^ kPostBill)));
    }
    EXPECT_EQ(rig::Difference(expected, once), "");
    EXPECT_EQ(first.ctx().rowText(23).substr(35, 23), "Changes Made To 5 Users");

    // Starts from the file the first run left and presses the same keys. The second XOR with the
    // same mask undoes the first, so the result must equal the very first file, byte for byte.
    rig::Installation second("20 <Enter> <Right> <Enter> <Enter> <Space>", once);
    ASSERT_EQ(second.Run(0), "");
    EXPECT_EQ(rig::Difference(before, second.Users()), "");
}

TEST(AttributeChange, EscapeInTheSelectorWritesNothing) {
    const std::string before = rig::EncodeFile(Users());
    // Escape is pressed after the user selection and the attribute are settled, in the last step
    // before a change would begin; neither a write nor a tone may follow.
    rig::Installation inst("20 <Enter>" + Down(10) + "<Enter> <Esc>", before);
    EXPECT_EQ(inst.Run(0), "");
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
    EXPECT_EQ(inst.Count("TONE 20 100"), 0);
}

// An empty result means that no write is needed, which is different from a resulting byte of 0.
struct SwitchCase {
    std::uint8_t byte;
    std::uint8_t mask;
    Switch choice;
    std::optional<std::uint8_t> result;
};

TEST(SwitchedByte, ChangesOnlyTheMaskedBit) {
    // Takes the highest and lowest bits as masks, with ON and OFF each tried on a byte that
    // changes and on one that already stands as wanted. The two toggle rows are each other's
    // reverse, 0x5A to 0x52 and back.
    const SwitchCase cases[] = {
        {0x00, 128, Switch::On, 0x80},  {0x7F, 128, Switch::On, 0xFF},   {0x80, 128, Switch::On, std::nullopt},
        {0xFF, 1, Switch::Off, 0xFE},   {0xFE, 1, Switch::Off, std::nullopt}, {0x5A, 8, Switch::Toggle, 0x52},
        {0x52, 8, Switch::Toggle, 0x5A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SwitchedByte(c.byte, c.mask, c.choice), c.result)
            << int(c.byte) << " mask " << int(c.mask) << " choice " << int(c.choice);
    }
}

}  // namespace
}  // namespace kestrum::massedit
