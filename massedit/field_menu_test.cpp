// The field menu's two light bars and every way back to the security menu
// without a write.
#include <gtest/gtest.h>

#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using rig::At;
namespace R = userbase::UserRecord;

constexpr int kHighlight = 1 + 16 * 15;
constexpr int kNormal = 15;

std::vector<rig::FixtureUser> Users() {
    rig::FixtureUser a{"Gil Guest", 10};
    a.attributes2 = 0x15;
    a.flags = {1, 2, 3, 0x9C};
    rig::FixtureUser b{"Other One", 11};
    b.flags = {0, 0, 0, 0x9C};
    return {a, b};
}

TEST(FieldMenu, ArrivesWithCreditsHighlightedAndTheRightColumnDrawn) {
    rig::Installation inst("10 <Enter>", rig::EncodeFile(Users()));
    EXPECT_EQ(inst.Run(0), "keys-exhausted");
    auto& ctx = inst.ctx();
    EXPECT_EQ(ctx.rowText(3).substr(26, 18), " Credits          ");
    EXPECT_EQ(ctx.attrAt(3, 26), kHighlight);
    EXPECT_EQ(ctx.rowText(3).substr(47, 17), "Post Bill        ");
    EXPECT_EQ(ctx.rowText(15).substr(47, 28), "     D 1 2 3 4 5 6 7 8  Off ");
    EXPECT_EQ(ctx.attrAt(15, 47), kNormal);
    EXPECT_EQ(ctx.rowText(3).substr(9, 8), "SECURITY");
    EXPECT_EQ(ctx.attrAt(3, 9), 10);
    EXPECT_FALSE(inst.k().con.cursorVisible());
}

TEST(FieldMenu, AgeSelectionIsLabelledAge) {
    rig::Installation inst("30 <Enter>", rig::EncodeFile(Users()));
    EXPECT_EQ(inst.Run(4), "keys-exhausted");
    EXPECT_EQ(inst.ctx().rowText(3).substr(9, 14), "((AGE))       ") << "nothing of the entry's label is left";
}

TEST(FieldMenu, LeftThenRightComesBackToItemZero) {
    rig::Installation inst("10 <Enter> <Down> <Down> <Down> <Down> <Down> <Left> <Right>", rig::EncodeFile(Users()));
    EXPECT_EQ(inst.Run(0), "keys-exhausted");
    auto& ctx = inst.ctx();
    EXPECT_EQ(ctx.attrAt(3, 26), kHighlight);
    EXPECT_EQ(ctx.attrAt(8, 26), kNormal) << "item 5 no longer highlighted";
    EXPECT_EQ(ctx.attrAt(3, 47), kNormal) << "nor item 18";
}

struct WalkCase {
    const char* what;
    std::string keys;
    int offset;
    std::string bytes;  // what user 0's field becomes
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

class FieldMenuWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(FieldMenuWalk, BarLandsOnTheItemThatIsChanged) {
    const WalkCase& c = GetParam();
    const std::string before = rig::EncodeFile(Users());
    rig::Installation inst("10 <Enter> " + c.keys + " <Space>", before);
    ASSERT_EQ(inst.Run(0), "");
    EXPECT_EQ(rig::Difference(rig::WithBytes(before, At(0, c.offset), c.bytes), inst.Users()),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Wraps, FieldMenuWalk,
    ::testing::Values(
        // Up from Credits wraps to Guest (attributes2 bit 6); Enter takes TOGGLE.
        WalkCase{"UpWrapsToGuest", "<Up> <Enter> <Enter>", R::attributes2, "\x55"},
        // Up from Post Bill wraps to flags D off; a left arrow selects ALL.
        WalkCase{"UpWrapsToFlagsDOff", "<Right> <Up> <Enter> <Left> <Enter>", R::flagsD, std::string(1, '\0')},
        // Thirteen steps down the right column come back to Post Bill.
        WalkCase{"DownWrapsToPostBill",
                 "<Right> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> "
                 "<Down> <Enter> <Enter>",
                 R::attributes2, "\x95"},
        // Eighteen steps down the left column come back to Credits.
        WalkCase{"DownWrapsToCredits",
                 "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> "
                 "<Down> <Down> <Down> <Down> <Down> <Enter> 77 <Enter>",
                 R::credits, std::string("M\0\0\0", 4)},
        // Letters, function keys and arrows that are not extended are ignored.
        WalkCase{"OtherKeysIgnored", "x H P <F1> <Enter> 5 <Enter>", R::credits, std::string("\x05\0\0\0", 4)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FieldMenu, EveryEscapeReturnsWithNothingWritten) {
    const std::string before = rig::EncodeFile(Users());
    for (const char* keys : {"<Esc>", "10 <Enter> <Esc>", "10 <Enter> <Right> <Esc>", "10 <Enter> <Enter> 5 <Esc>",
                             "10 <Enter> <Right> <Down> <Enter> <Esc>"}) {
        rig::Installation inst(keys, before);
        EXPECT_EQ(inst.Run(0), "") << keys;
        EXPECT_EQ(inst.Users(), before) << keys;
        EXPECT_EQ(inst.Count("TONE 20 100"), 0) << keys;
        EXPECT_EQ(inst.k().con.cursorVisible(), false) << keys;
    }
}

TEST(FieldMenu, EveryKeyIsClicked) {
    rig::Installation inst("10 <Enter> <Down> x <Right> <Up>", rig::EncodeFile(Users()));
    EXPECT_EQ(inst.Run(0), "keys-exhausted");
    // Three in the value entry, four in the menu.
    EXPECT_EQ(inst.Count("TONE 10 1400"), 7);
}

}  // namespace
}  // namespace kestrum::massedit
