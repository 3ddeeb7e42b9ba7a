// The numeric fields through the security menu's items, in-process: keys
// for the value entry, the field menu and the new value; then every byte of
// USERS.BBS is compared with what the change should leave.
#include <gtest/gtest.h>

#include "massedit/test_rig.h"

namespace kestrum::massedit {
namespace {

using rig::At;
using rig::FixtureUser;

// The keys that move the field menu's bar from item 0 to `item`.
std::string FieldKeys(int item) {
    std::string keys;
    // Right jumps from item 0 to item 18, the head of the second column, so item 20 takes Right
    // and two Downs.
    if (item >= 18) {
        keys = " <Right> ";
        for (int i = 18; i < item; ++i) keys += " <Down> ";
    } else {
        for (int i = 0; i < item; ++i) keys += " <Down> ";
    }
    return keys;
}

// Record numbers follow this order, and the cases rely on the securities: above 100 selects
// records 1 and 2, below 100 selects 3, 4 and 5, equal to 10 selects 3 and 4. Changing or
// reordering a user means reworking the expected writes.
std::vector<FixtureUser> Users() {
    return {{"Al Hundred", 100}, {"Bea Above", 101}, {"Cy High", 5000},
            {"Di Ten", 10},      {"Ed Ten", 10},     {"Flo Zero", 0}};
}

// One run of bytes that the change should leave at an offset within a record, low byte first as in
// the file.
struct Write {
    long record;
    int offset;
    std::string bytes;
};

// An empty writes list with count 0 and an empty lastName describes a selection that matches
// nobody. lastName is the matching user with the highest record number, since each changed user's
// line replaces the one before.
struct NumericCase {
    const char* what;
    int securityItem;
    std::string selectionKeys;  // typed into the value entry
    int field;
    std::string valueKeys;  // typed into the new value's field
    std::vector<Write> writes;
    long count;
    std::string lastName;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in NumericCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const NumericCase& c, std::ostream* os) { *os << c.what; }

// Built byte by byte so that zeros survive: B({244, 1, 0, 0}) has length 4, while a string made
// from a plain literal would end at the first zero.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

class NumericChange : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericChange, WritesExactlyTheFieldOfEverySelectedUser) {
    const NumericCase& c = GetParam();
    const std::string before = rig::EncodeFile(Users(), 500);
    // The keys follow the order of the dialogs: selection value, field menu, new value, then a
    // space for "Press A Key!". The security menu needs no keys because Run is given its item.
    rig::Installation inst(c.selectionKeys + FieldKeys(c.field) + " <Enter> " + c.valueKeys + " <Space> ", before);
    ASSERT_EQ(inst.Run(c.securityItem), "") << "back to the security menu";

    // Starting from the untouched file makes the comparison cover all bytes, so a write to a
    // neighbouring field or an unselected record fails the test as well.
    std::string expected = before;
    for (const Write& w : c.writes) expected = rig::WithBytes(expected, At(w.record, w.offset), w.bytes);
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");

    auto& ctx = inst.ctx();
    const std::string endLine = "Changes Made To " + std::to_string(c.count) + " Users  Press A Key!";
    EXPECT_EQ(ctx.rowText(23).substr(40, endLine.size()), endLine);
    if (!c.lastName.empty()) {
        // "Changed " takes 8 columns and the name is padded to 24, which makes the 32 compared
        // here: "Cy High" is followed by 17 spaces.
        EXPECT_EQ(ctx.rowText(23).substr(0, 32), "Changed " + c.lastName + std::string(24 - c.lastName.size(), ' '));
    } else {
        // With nobody selected no user's line is drawn, so the columns left of the end line stay
        // blank.
        EXPECT_EQ(ctx.rowText(23).substr(0, 40), std::string(40, ' '));
    }
    EXPECT_EQ(inst.Count("TONE 20 100"), 3) << "the completion tune";
    // A key left over would mean that a dialog closed earlier than the case assumes, for example
    // by taking a value it should refuse.
    EXPECT_EQ(ctx.backend.keysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NumericChange,
    ::testing::Values(
        NumericCase{"credits 500 above security 100", 1, "100 <Enter> ", 0, "500 <Enter> ",
                    {{1, 440, B({244, 1, 0, 0})}, {2, 440, B({244, 1, 0, 0})}}, 2, "Cy High"},
        NumericCase{"credits 70000 refused, 65535 taken", 1, "100 <Enter> ", 0, "70000 <Enter> 65535 <Enter> ",
                    {{1, 440, B({255, 255, 0, 0})}, {2, 440, B({255, 255, 0, 0})}}, 2, "Cy High"},
        NumericCase{"pending below security 100", 2, "100 <Enter> ", 1, "7 <Enter> ",
                    {{3, 444, B({7, 0, 0, 0})}, {4, 444, B({7, 0, 0, 0})}, {5, 444, B({7, 0, 0, 0})}}, 3, "Flo Zero"},
        NumericCase{"security 50 for security 10", 0, "10 <Enter> ", 2, "50 <Enter> ",
                    {{3, 450, B({50, 0})}, {4, 450, B({50, 0})}}, 2, "Ed Ten"},
        NumericCase{"screen length keeps two digits", 0, "0 <Enter> ", 19, "123 <Enter> ", {{5, 482, B({12, 0})}}, 1,
                    "Flo Zero"},
        NumericCase{"last DOB check is one byte", 1, "0 <Enter> ", 20, "255 <Enter> ",
                    {{0, 960, B({255})}, {1, 960, B({255})}, {2, 960, B({255})}, {3, 960, B({255})},
                     {4, 960, B({255})}},
                    5, "Ed Ten"},
        NumericCase{"language 300 refused, 255 one byte", 0, "10 <Enter> ", 21, "300 <Enter> 255 <Enter> ",
                    {{3, 915, B({255})}, {4, 915, B({255})}}, 2, "Ed Ten"},
        NumericCase{"group 999", 0, "5000 <Enter> ", 22, "999 <Enter> ", {{2, 485, B({231, 3})}}, 1, "Cy High"},
        NumericCase{"security value 70000 refused, then 4999", 1, "70000 <Enter> 4999 <Enter> ", 0, "1 <Enter> ",
                    {{2, 440, B({1, 0, 0, 0})}}, 1, "Cy High"},
        NumericCase{"empty fields give 0", 0, " <Enter> ", 0, " <Enter> ", {{5, 440, B({0, 0, 0, 0})}}, 1, "Flo Zero"},
        NumericCase{"nobody selected", 0, "7 <Enter> ", 0, "5 <Enter> ", {}, 0, ""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. "group 999" becomes group_999, so two descriptions that differ only in
        // punctuation would clash. The cast keeps isalnum from being given a negative value.
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// RemoteAccess keeps credits and pending as 32-bit signed numbers: a new
// value replaces the whole number, whatever balance the user held.
TEST(NumericChange, ReplacesTheWholeThirtyTwoBitBalance) {
    struct Balance {
        int field;
        int offset;
        std::string held;  // the four stored bytes before the change
    };
    const std::vector<Balance> balances{
        {0, 440, B({0x70, 0x11, 0x01, 0x00})},  // credits 70,000
        {0, 440, B({0x9C, 0xFF, 0xFF, 0xFF})},  // credits -100: in debit
        {1, 444, B({0x70, 0x11, 0x01, 0x00})},  // pending 70,000
    };
    for (const Balance& b : balances) {
        std::string before = rig::EncodeFile(Users());
        // All six users get the balance but only record 2 has security 5000, so the comparison
        // also shows that the other five keep theirs.
        for (long r = 0; r < 6; ++r) before = rig::WithBytes(before, At(r, b.offset), b.held);
        rig::Installation inst("5000 <Enter> " + FieldKeys(b.field) + " <Enter> 500 <Enter> <Space> ", before);
        ASSERT_EQ(inst.Run(0), "");
        // 500 is 244, 1, 0, 0. Were just the low two bytes written, a held 70000 would come out as
        // 66036 and -100 as -65036.
        EXPECT_EQ(rig::Difference(rig::WithBytes(before, At(2, b.offset), B({244, 1, 0, 0})), inst.Users()), "")
            << "field item " << b.field << ": 500, not the old high word with 500 below it";
    }
}

// Only Flo Zero has security 0, so the count is a single digit at column 56. The columns tested
// after it hold for that width alone. Attributes are foreground plus 16 times background, so 15 +
// 16 * 8 is colour 15 on 8.
TEST(NumericChangeScreen, ShowsTheEndLineInItsColours) {
    rig::Installation inst("0 <Enter> <Enter> 9 <Enter> <Space> ", rig::EncodeFile(Users()));
    ASSERT_EQ(inst.Run(0), "");
    auto& ctx = inst.ctx();
    EXPECT_EQ(ctx.attrAt(23, 0), 15) << "Changed";
    EXPECT_EQ(ctx.attrAt(23, 8), 14) << "the name";
    EXPECT_EQ(ctx.attrAt(23, 40), 10) << "Changes Made To";
    EXPECT_EQ(ctx.attrAt(23, 56), 15) << "the count";
    EXPECT_EQ(ctx.attrAt(23, 57), 10) << "Users";
    EXPECT_EQ(ctx.attrAt(23, 64), 15 + 16 * 8) << "Press A Key!";
}

TEST(NumericChangeScreen, RefusedValueBringsBackAnEmptyField) {
    // The keys stop in the second entry: the prompt is there again and the
    // box holds no digit.
    rig::Installation inst("100 <Enter> <Enter> 70000 <Enter> ", rig::EncodeFile(Users()));
    // Running out of keys is the expected end here: it stops the program while the second entry is
    // still open, so the screen can be examined. The user file must be unchanged, because writing
    // starts after a value is accepted.
    EXPECT_EQ(inst.Run(1), "keys-exhausted");
    auto& ctx = inst.ctx();
    EXPECT_EQ(ctx.rowText(3).substr(2, 21), "  Enter NEW Credits  ");
    EXPECT_EQ(ctx.rowText(6).substr(7, 9), std::string(9, ' '));
    EXPECT_EQ(ctx.attrAt(6, 10), 15 + 16 * 1);
    EXPECT_EQ(rig::Difference(rig::EncodeFile(Users()), inst.Users()), "");
}

// The limit column of 12 leaves room for digits at columns 10 and 11. The 3 is dropped with one
// bell and the field still reads 12.
TEST(NumericChangeScreen, ThirdDigitOfScreenLengthBeeps) {
    rig::Installation inst("0 <Enter> " + FieldKeys(19) + " <Enter> 123", rig::EncodeFile(Users()));
    EXPECT_EQ(inst.Run(0), "keys-exhausted");
    EXPECT_EQ(inst.Count("BELL"), 1);
    EXPECT_EQ(inst.ctx().rowText(6).substr(10, 3), "12 ");
}

}  // namespace
}  // namespace kestrum::massedit
