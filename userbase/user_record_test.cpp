// The one record layout read back from what the demo writer writes: every
// field of the 1016 bytes, and the dates where this program reads their
// characters.
#include "userbase/user_record.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "tools/demo/ra_crc.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::userbase {
namespace {

namespace L = RecordLayout;
using Bytes = std::vector<std::uint8_t>;
using Value = std::variant<std::string, long, Bytes>;

// Every field with a value unlike its neighbours', so a field read one
// byte off or in the wrong width shows.
demo::UserFixture EveryFieldSet() {
    demo::UserFixture u;
    u.name = "Kim Ng";
    u.location = "Cairns, QLD";
    u.organisation = "Reef Software";
    u.address1 = "4 Esplanade";
    u.address2 = "Cairns";
    u.address3 = "4870";
    u.handle = "Barra";
    u.comment = "Likes door games";
    u.password = "secret";
    // Expected looks for the password itself in plainPassword as well as for its CRC, so this flag
    // belongs with that entry.
    u.storePlainPassword = true;
    u.dataPhone = "070-555-1111";
    u.voicePhone = "070-555-2222";
    u.lastTime = "23:59";
    u.lastDate = "06-15-96";
    // The three attribute bytes and the four flag bytes all differ from one another, so two of
    // them swapped would show.
    u.attributes1 = 0x8D;
    u.attributes2 = 0x52;
    u.attributes3 = 0xA5;
    u.flags = {0x01, 0x80, 0x3C, 0xC3};
    // More than 16 bits can hold: a read of the low two bytes alone would give 70000 - 65536 =
    // 4464.
    u.credits = 70000;
    // Negative, as elapsed is further down: a read that lost the sign would come back as a large
    // positive number.
    u.pending = -2;
    u.messagesPosted = 0x1234;
    u.security = 1000;
    // Four different bytes, so the reverse order would read as 0x04030201 and a shift by one byte
    // would change the value too.
    u.lastRead = 0x01020304;
    u.calls = 0x0A0B0C0D;
    u.uploads = 11;
    u.downloads = 12;
    u.uploadsKb = 13;
    u.downloadsKb = 14;
    u.todayKb = 15;
    u.elapsed = -5;
    u.screenLength = 43;
    u.lastPasswordChange = 9;
    u.group = 0x0203;
    u.firstDate = "02-03-91";
    u.birthDate = "12-25-70";
    u.subscriptionDate = "01-01-99";
    u.screenWidth = 132;
    u.language = 3;
    u.dateFormat = 4;
    u.forwardTo = "Sysop";
    u.messageArea = 0x0506;
    u.fileArea = 0x0708;
    u.defaultProtocol = 'Y';
    u.fileGroup = 0x090A;
    u.lastDobCheck = 77;
    u.sex = 2;
    u.extensionRecord = 0x11223344;
    u.messageGroup = 0x0B0C;
    return u;
}

// What each field of the layout holds for EveryFieldSet, by its name.
std::map<std::string_view, Value> Expected(const demo::UserFixture& u) {
    // The names must match those of the layout, since the test looks fields up by them. Each value
    // must also be held as the type Read returns for that field's encoding, because variants
    // holding different alternatives never compare equal. combinedAreas and freeSpace get no value
    // in EveryFieldSet and are expected as 400 and 31 zero bytes.
    return {
        {"name", u.name},
        {"location", u.location},
        {"organisation", u.organisation},
        {"address1", u.address1},
        {"address2", u.address2},
        {"address3", u.address3},
        {"handle", u.handle},
        {"comment", u.comment},
        {"passwordCrc", static_cast<long>(demo::UpperCrc(u.password))},
        {"dataPhone", u.dataPhone},
        {"voicePhone", u.voicePhone},
        {"lastTime", u.lastTime},
        {"lastDate", u.lastDate},
        {"attributes1", Bytes{u.attributes1}},
        {"attributes2", Bytes{u.attributes2}},
        {"flagsA", Bytes{u.flags[0]}},
        {"flagsB", Bytes{u.flags[1]}},
        {"flagsC", Bytes{u.flags[2]}},
        {"flagsD", Bytes{u.flags[3]}},
        {"credits", long{u.credits}},
        {"pending", long{u.pending}},
        {"messagesPosted", long{u.messagesPosted}},
        {"security", long{u.security}},
        {"lastRead", static_cast<long>(u.lastRead)},
        {"calls", static_cast<long>(u.calls)},
        {"uploads", static_cast<long>(u.uploads)},
        {"downloads", static_cast<long>(u.downloads)},
        {"uploadsKb", static_cast<long>(u.uploadsKb)},
        {"downloadsKb", static_cast<long>(u.downloadsKb)},
        {"todayKb", static_cast<long>(u.todayKb)},
        {"elapsed", long{u.elapsed}},
        {"screenLength", long{u.screenLength}},
        {"lastPasswordChange", long{u.lastPasswordChange}},
        {"group", long{u.group}},
        {"combinedAreas", Bytes(400, 0)},
        {"firstDate", u.firstDate},
        {"birthDate", u.birthDate},
        {"subscriptionDate", u.subscriptionDate},
        {"screenWidth", long{u.screenWidth}},
        {"language", long{u.language}},
        {"dateFormat", long{u.dateFormat}},
        {"forwardTo", u.forwardTo},
        {"messageArea", long{u.messageArea}},
        {"fileArea", long{u.fileArea}},
        {"defaultProtocol", Bytes{static_cast<std::uint8_t>(u.defaultProtocol)}},
        {"fileGroup", long{u.fileGroup}},
        {"lastDobCheck", long{u.lastDobCheck}},
        {"sex", long{u.sex}},
        {"extensionRecord", static_cast<long>(u.extensionRecord)},
        {"messageGroup", long{u.messageGroup}},
        {"attributes3", Bytes{u.attributes3}},
        {"plainPassword", u.password},
        {"freeSpace", Bytes(31, 0)},
    };
}

// A field read by its encoding alone: a text through its length byte, a
// number in its width and sign, anything else as its bytes.
Value Read(const std::uint8_t* record, const RecordField& f) {
    switch (f.encoding) {
        case Encoding::Text: return std::string(TextOf(record, f));
        case Encoding::Unsigned:
        case Encoding::Signed: return NumberOf(record, f);
        case Encoding::Bits:
        case Encoding::Raw: break;
    }
    // end() is one past the last byte, so a one-byte field such as attributes1 gives a vector of
    // one element and freeSpace one of 31.
    return Bytes(record + f.offset, record + f.end());
}

TEST(RecordLayout, ReadsEveryFieldTheDemoWriterWrites) {
    const demo::UserFixture user = EveryFieldSet();
    const demo::UserRecordBytes record = demo::EncodeUser(user);
    const auto expected = Expected(user);
    std::set<std::string_view> read;
    for (const RecordField& f : L::kFields) {
        // The checks below stand on the same lines for the whole loop, so the trace is what tells
        // which field failed.
        SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(f.offset));
        const auto want = expected.find(f.name);
        // ASSERT leaves the test here, because want->second must not be touched when the lookup
        // gave end().
        ASSERT_NE(want, expected.end()) << "a field of the layout this test does not know";
        // EXPECT goes on after a mismatch, so one run reports each field that differs.
        EXPECT_EQ(Read(record.data(), f), want->second);
        read.insert(f.name);
    }
    // The set holds only names that were found in expected, so equal sizes mean the same names on
    // both sides; a field dropped from the layout leaves it one short.
    EXPECT_EQ(read.size(), expected.size()) << "a field this test knows is not in the layout";
}

// A date is a text: its length byte first, then MM-DD-YY. The program
// reads the characters at their places, whatever the length byte says.
TEST(RecordLayout, TheDatesCharactersStandBehindTheirLengthBytes) {
    demo::UserFixture user;
    user.birthDate = "05-17-64";
    user.lastDate = "11-30-25";
    const demo::UserRecordBytes record = demo::EncodeUser(user);
    // Here `at` is the place of the first character, one past the length byte that the offsets in
    // L point to, and 8 is the length of MM-DD-YY.
    const auto chars = [&](int at) { return std::string(record.begin() + at, record.begin() + at + 8); };
    EXPECT_EQ(chars(UserRecord::birthDate), "05-17-64");
    EXPECT_EQ(chars(UserRecord::lastDate), "11-30-25");
    EXPECT_EQ(record[static_cast<std::size_t>(L::birthDate.offset)], 8);
    EXPECT_EQ(record[static_cast<std::size_t>(L::lastDate.offset)], 8);
}

TEST(RecordLayout, ATextsLengthByteNeverReadsPastItsField) {
    demo::UserFixture user;
    user.name = "Al";
    user.location = "Far Away";
    // Puts 200 over the length byte, which would be 2 for "Al", while the characters behind it
    // stay.
    user.rawPatches.push_back({static_cast<std::size_t>(L::name.offset), {200}});
    const demo::UserRecordBytes record = demo::EncodeUser(user);
    // The claimed 200 is cut to the 35 characters the field has room for: the two of "Al" and 33
    // zero bytes. The zeros come from a count because a plain literal would end at its first one.
    EXPECT_EQ(TextOf(record.data(), L::name), std::string("Al") + std::string(33, '\0'));
    EXPECT_EQ(TextOf(record.data(), L::location), "Far Away");
}

}  // namespace
}  // namespace kestrum::userbase
