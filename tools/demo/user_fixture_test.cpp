/*
 * Pins down the user record byte by byte. EveryFieldSet fills a fixture and Layout gives the bytes
 * expected from it, so the two must be changed together; the first test walks Layout and compares.
 * The remaining tests cover what that walk does not, such as the CRC override, texts at their
 * limit, raw patches, whole files and the index. Offsets are written as literals here, so a wrong
 * constant in UserOffset cannot hide behind itself.
 */
#include "tools/demo/user_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/demo/ra_crc.h"

namespace kestrum::demo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the expected field: length byte, characters, then zeros up to capacity + 1 bytes. There
// is no check on s, so it must not be longer than capacity, or the copy would run past the buffer.
Bytes Text(const std::string& s, std::size_t capacity) {
    Bytes b(capacity + 1, 0);
    b[0] = static_cast<std::uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// Takes the low size bytes of v, lowest first: Le(0x1234, 2) gives 34 12. The 64-bit parameter
// lets one helper serve both the 16-bit and the 32-bit fields.
Bytes Le(std::uint64_t v, std::size_t size) {
    Bytes b;
    for (std::size_t i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

// Every field with a value unlike its neighbours', so a field written one
// byte off shows up.
UserFixture EveryFieldSet() {
    UserFixture u;
    u.name = "Kim Ng";
    u.location = "Cairns, QLD";
    u.organisation = "Reef Software";
    u.address1 = "4 Esplanade";
    u.address2 = "Cairns";
    u.address3 = "4870";
    u.handle = "Barra";
    u.comment = "Likes door games";
    u.password = "secret";
    // Without this the plain password field would be zero and its row in Layout would fail.
    u.storePlainPassword = true;
    u.dataPhone = "070-555-1111";
    u.voicePhone = "070-555-2222";
    u.lastTime = "23:59";
    u.lastDate = "06-15-96";
    u.attributes1 = 0x8D;
    u.attributes2 = 0x52;
    u.flags = {0x01, 0x80, 0x3C, 0xC3};
    u.credits = 70000;
    // Negative here and in elapsed, so the sign bits are checked: -2 fills the upper three bytes
    // with FF.
    u.pending = -2;
    u.messagesPosted = 0x1234;
    u.security = 1000;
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
    u.attributes3 = 0xA5;
    return u;
}

// One expected stretch of the record; the size of bytes is also the length of the field, which the
// walk uses to find the next offset.
struct FieldCase {
    const char* field;
    std::size_t offset;
    Bytes bytes;
};

// The whole record, field by field, at the offsets of the RemoteAccess layout.
std::vector<FieldCase> Layout() {
    // Rows must stay in offset order and cover the record without gaps, the zero stretches
    // included: 985 plus 31 ends at 1016.
    return {
        {"name", 0, Text("Kim Ng", 35)},
        {"location", 36, Text("Cairns, QLD", 25)},
        {"organisation", 62, Text("Reef Software", 50)},
        {"address1", 113, Text("4 Esplanade", 50)},
        {"address2", 164, Text("Cairns", 50)},
        {"address3", 215, Text("4870", 50)},
        {"handle", 266, Text("Barra", 35)},
        {"comment", 302, Text("Likes door games", 80)},
        {"passwordCrc", 383, Le(UpperCrc("SECRET"), 4)},
        {"dataPhone", 387, Text("070-555-1111", 15)},
        {"voicePhone", 403, Text("070-555-2222", 15)},
        {"lastTime", 419, Text("23:59", 5)},
        {"lastDate", 425, Text("06-15-96", 8)},
        {"attributes1", 434, {0x8D}},
        {"attributes2", 435, {0x52}},
        {"flags A-D", 436, {0x01, 0x80, 0x3C, 0xC3}},
        {"credits", 440, Le(70000, 4)},
        {"pending", 444, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"messagesPosted", 448, Le(0x1234, 2)},
        {"security", 450, {232, 3}},
        {"lastRead", 452, Le(0x01020304, 4)},
        {"calls", 456, Le(0x0A0B0C0D, 4)},
        {"uploads", 460, Le(11, 4)},
        {"downloads", 464, Le(12, 4)},
        {"uploadsKb", 468, Le(13, 4)},
        {"downloadsKb", 472, Le(14, 4)},
        {"todayKb", 476, Le(15, 4)},
        {"elapsed", 480, {0xFB, 0xFF}},
        {"screenLength", 482, Le(43, 2)},
        {"lastPasswordChange", 484, {9}},
        {"group", 485, Le(0x0203, 2)},
        {"combined areas", 487, Bytes(400, 0)},
        {"firstDate", 887, Text("02-03-91", 8)},
        {"birthDate", 896, Text("12-25-70", 8)},
        {"subscriptionDate", 905, Text("01-01-99", 8)},
        {"screenWidth", 914, {132}},
        {"language", 915, {3}},
        {"dateFormat", 916, {4}},
        {"forwardTo", 917, Text("Sysop", 35)},
        {"messageArea", 953, Le(0x0506, 2)},
        {"fileArea", 955, Le(0x0708, 2)},
        {"defaultProtocol", 957, {'Y'}},
        {"fileGroup", 958, Le(0x090A, 2)},
        {"lastDobCheck", 960, {77}},
        {"sex", 961, {2}},
        {"extensionRecord", 962, Le(0x11223344, 4)},
        {"messageGroup", 966, Le(0x0B0C, 2)},
        {"attributes3", 968, {0xA5}},
        {"plainPassword", 969, Text("secret", 15)},
        {"free space", 985, Bytes(31, 0)},
    };
}

TEST(EncodeUser, WritesEveryFieldAtItsOffset) {
    const UserRecordBytes record = EncodeUser(EveryFieldSet());
    std::size_t next = 0;
    for (const FieldCase& f : Layout()) {
        // next is where the previous row ended, for example 0 + 36 = 36 for location. A mismatch
        // means the table itself is inconsistent, so the test stops there.
        ASSERT_EQ(f.offset, next) << "layout table has a gap or overlap before " << f.field;
        const Bytes got(record.begin() + static_cast<long>(f.offset),
                        record.begin() + static_cast<long>(f.offset + f.bytes.size()));
        EXPECT_EQ(got, f.bytes) << f.field << " at " << f.offset;
        next = f.offset + f.bytes.size();
    }
    // Catches a table that ends too early.
    EXPECT_EQ(next, kUserRecordSize);
}

TEST(EncodeUser, BirthDateCharactersStandAt897To904) {
    UserFixture u;
    u.birthDate = "05-17-64";
    const UserRecordBytes r = EncodeUser(u);
    // 896 holds the length byte, so the eight characters end before 905.
    EXPECT_EQ(std::string(r.begin() + 897, r.begin() + 905), "05-17-64");
}

TEST(EncodeUser, PasswordIsKeptOnlyAsCrcUnlessAsked) {
    UserFixture u;
    u.password = "wombat";
    const UserRecordBytes r = EncodeUser(u);
    EXPECT_EQ(r[969], 0);
    const std::uint32_t crc = UpperCrc("WOMBAT");
    EXPECT_EQ(Bytes(r.begin() + 383, r.begin() + 387), Le(crc, 4));

    // The password is still set, so this shows that the override wins.
    u.passwordCrcOverride = 0xFFFFFFFFu;
    const UserRecordBytes overridden = EncodeUser(u);
    EXPECT_EQ(Bytes(overridden.begin() + 383, overridden.begin() + 387), Bytes(4, 0xFF));
}

TEST(EncodeUser, TextLongerThanItsFieldIsRefused) {
    UserFixture u;
    // 35 characters fill the field exactly; one more must throw.
    u.name = std::string(35, 'N');
    EXPECT_NO_THROW(EncodeUser(u));
    u.name = std::string(36, 'N');
    EXPECT_THROW(EncodeUser(u), std::length_error);
    // The name is made valid again so that only the 16-character phone can cause the throw.
    u.name = "ok";
    u.dataPhone = std::string(16, '5');
    EXPECT_THROW(EncodeUser(u), std::length_error);
}

TEST(EncodeUser, RawPatchesLandLastAndMayBreakTheLayout) {
    UserFixture u;
    u.name = "Al";
    u.rawPatches.push_back({0, {200}});                 // length byte beyond the field
    u.rawPatches.push_back({897, {'1', '2', 0, '2'}});  // stray byte in the date
    const UserRecordBytes r = EncodeUser(u);
    EXPECT_EQ(r[0], 200);
    // The patch replaced one byte only; the name written earlier is still behind it.
    EXPECT_EQ(r[1], 'A');
    EXPECT_EQ(Bytes(r.begin() + 897, r.begin() + 901), (Bytes{'1', '2', 0, '2'}));

    UserRecordBytes direct = EncodeUser(UserFixture{});
    // 1015 is the last byte of the record: one byte fits, two do not.
    PutRaw(direct, 1015, {7});
    EXPECT_EQ(direct[1015], 7);
    EXPECT_THROW(PutRaw(direct, 1015, {1, 2}), std::out_of_range);
}

TEST(EncodeUserFile, RecordsFollowOneAnother) {
    std::vector<UserFixture> users(3);
    users[0].name = "First";
    users[2].name = "Third";
    users[2].security = 255;
    const std::vector<std::uint8_t> file = EncodeUserFile(users);
    ASSERT_EQ(file.size(), 3 * kUserRecordSize);
    // Record 2 starts at 2032; + 1 skips the length byte and + 6 ends the five characters.
    EXPECT_EQ(std::string(file.begin() + 2 * 1016 + 1, file.begin() + 2 * 1016 + 6), "Third");
    EXPECT_EQ(file[2 * 1016 + 450], 255);
    EXPECT_TRUE(EncodeUserFile({}).empty());
}

TEST(EncodeUserIndex, HoldsUpperCasedNameAndHandleCrcs) {
    std::vector<UserFixture> users(2);
    users[0].name = "john smith";
    users[0].handle = "DarkLord";
    users[1].name = "JOHN SMITH";
    const std::vector<std::uint8_t> index = EncodeUserIndex(users);
    ASSERT_EQ(index.size(), 16u);
    // RaCrc32 gets text already in capitals, so the encoder's own upper-casing is what is tested;
    // both users yield the same name CRC.
    EXPECT_EQ(Bytes(index.begin(), index.begin() + 4), Le(RaCrc32("JOHN SMITH"), 4));
    EXPECT_EQ(Bytes(index.begin() + 4, index.begin() + 8), Le(RaCrc32("DARKLORD"), 4));
    EXPECT_EQ(Bytes(index.begin() + 8, index.begin() + 12), Le(RaCrc32("JOHN SMITH"), 4));
    // An empty handle still takes its four bytes.
    EXPECT_EQ(Bytes(index.begin() + 12, index.end()), Le(RaCrc32(""), 4));
}

}  // namespace
}  // namespace kestrum::demo
