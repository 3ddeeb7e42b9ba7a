/*
 * Checks the record coding byte by byte, and the made-up caller and the entry-field helpers by
 * their results. The record tests start from one sample caller encoded by the demo tools, change
 * single bytes or fields and compare whole 118-byte arrays, so a write to a wrong offset shows up
 * as well.
 */
#include "orlik/last_caller.h"

#include <gtest/gtest.h>

#include "orlik/entry_field.h"
#include "orlik/made_up_caller.h"
#include "tools/demo/system_files.h"

namespace kestrum::orlik {
namespace {

using Record = std::array<std::uint8_t, kLastCallSize>;

Record Encoded(const demo::LastCallFixture& call) {
    const auto bytes = demo::EncodeLastCalls({call});
    Record r{};
    std::copy(bytes.begin(), bytes.end(), r.begin());
    return r;
}

demo::LastCallFixture Kim() {
    demo::LastCallFixture s;
    s.line = 2;
    s.name = "Kim Ng";
    s.handle = "Barra";
    s.city = "Cairns, QLD";
    s.baud = 28800;
    s.calls = 513;
    s.logOn = "19:30";
    s.logOff = "19:55";
    s.hidden = true;
    return s;
}

TEST(LastCaller, DecodesEveryField) {
    const LastCaller c = DecodeLastCaller(Encoded(Kim()));
    EXPECT_EQ(c, (LastCaller{2, "Kim Ng", "Barra", "Cairns, QLD", 28800, 513, "19:30", "19:55", true}));
}

TEST(LastCaller, AnUnchangedCallerLeavesEveryByte) {
    Record r = Encoded(Kim());
    // Offset 1 is the name's length byte and "Kim Ng" fills 2 to 7, so 8 is the first unused
    // place.
    r[1 + 1 + 6] = 'Z';   // a stray byte behind the name
    r[117] |= 0x80;       // an attribute bit of RemoteAccess's own
    const Record before = r;
    ApplyLastCaller(r, DecodeLastCaller(r));
    EXPECT_EQ(r, before);
}

TEST(LastCaller, AChangedTextIsWrittenWholeAndOnlyBitZeroIsTheHiddenMark) {
    Record r = Encoded(Kim());
    r[1 + 1 + 6] = 'Z';
    r[117] |= 0x80;
    LastCaller c = DecodeLastCaller(r);
    c.name = "Al";
    c.hidden = false;
    c.calls = 0x01020304;
    ApplyLastCaller(r, c);
    Record expected = Encoded(Kim());
    expected[1] = 2;
    // All 35 places are cleared, which takes the stray Z with them, before the two letters go in.
    std::fill(expected.begin() + 2, expected.begin() + 37, 0);
    expected[2] = 'A';
    expected[3] = 'l';
    // 0x01020304 is stored low byte first, so the 4 comes at offset 101.
    expected[101] = 4;
    expected[102] = 3;
    expected[103] = 2;
    expected[104] = 1;
    expected[117] = 0x80;
    EXPECT_EQ(r, expected);
}

TEST(MadeUpCaller, FollowsTheLastCallerOnTheSameDayTheSameWay) {
    const host::Date day{12, 22, 2026};
    std::vector<LastCaller> today{DecodeLastCaller(Encoded(Kim()))};
    const LastCaller a = MakeUpCaller(today, day);
    EXPECT_EQ(a, MakeUpCaller(today, day));
    EXPECT_EQ(a.line, 2);
    // HH:MM has a fixed width, so comparing the strings compares the times. The wait is 2 to 10
    // minutes, which gives 19:57 to 20:05.
    EXPECT_GT(a.logOn, "19:55");
    EXPECT_LE(a.logOn, "20:05");
    EXPECT_GT(a.logOff, a.logOn);
    EXPECT_TRUE(ValidTime(a.logOff));
    EXPECT_FALSE(a.name.empty());
    EXPECT_EQ(a.name.rfind(a.handle + " ", 0), 0u) << "the handle is the first name";
    EXPECT_NE(MakeUpCaller({}, day).logOn, "") << "the first caller of the day";
    EXPECT_EQ(MakeUpCaller({}, day).logOn, "08:00");
}

TEST(LaterTime, StopsAtMidnight) {
    EXPECT_EQ(LaterTime("08:55", 10), "09:05");
    EXPECT_EQ(LaterTime("23:50", 30), "23:59");
    // Without its leading zero the time is refused, not read one place off.
    EXPECT_EQ(LaterTime("8:55", 1), "");
}

TEST(EntryValues, NumbersAndTimes) {
    EXPECT_EQ(FieldNumber("255", 255), 255ul);
    EXPECT_EQ(FieldNumber("256", 255), std::nullopt);
    EXPECT_EQ(FieldNumber("", 255), std::nullopt);
    EXPECT_EQ(FieldNumber("4294967295", 4294967295ul), 4294967295ul);
    EXPECT_EQ(FieldNumber("99999999999", 4294967295ul), std::nullopt);
    EXPECT_TRUE(ValidTime("00:00"));
    EXPECT_TRUE(ValidTime("23:59"));
    EXPECT_FALSE(ValidTime("24:00"));
    EXPECT_FALSE(ValidTime("12:60"));
    EXPECT_FALSE(ValidTime("1200"));
    // The colon is in its place, but places 0, 1 and 3 hold colons where digits belong.
    EXPECT_FALSE(ValidTime("::::0"));
}

}  // namespace
}  // namespace kestrum::orlik
