/*
 * Checks the export text character for character, and the decoding of user records it rests on.
 * The users start as fixtures, are encoded to record bytes and decoded again by Entry, so a fault
 * in DecodeUser shows up here as well. The expected strings spell out column widths, line ends and
 * blank lines, and have to change along with the layouts.
 */
#include "orlik/export_lines.h"

#include <gtest/gtest.h>

#include "tools/demo/user_fixture.h"

namespace kestrum::orlik {
namespace {

// The span has a fixed size, so DecodeUser is handed exactly one record.
UserEntry Entry(const demo::UserFixture& fixture) {
    const demo::UserRecordBytes bytes = demo::EncodeUser(fixture);
    return DecodeUser(std::span<const std::uint8_t, kUserRecordSize>(bytes.data(), kUserRecordSize));
}

demo::UserFixture Ann() {
    demo::UserFixture u;
    u.name = "Ann Able";
    u.location = "Cairns, QLD";
    u.address1 = "1 Esplanade";
    u.address2 = "   ";  // blank: left out
    u.address3 = "Box 9";
    u.dataPhone = "07-4051-0001";
    u.voicePhone = "07-4051-0002 ";  // trailing space: removed
    u.subscriptionDate = "03-15-95";
    u.firstDate = "01-02-94";
    return u;
}

TEST(ExportLines, EachKindLaysOutAUser) {
    const UserEntry ann = Entry(Ann());
    const std::pair<ExportKind, std::string> cases[] = {
        {ExportKind::TypeA, "Ann Able                            07-4051-0001    07-4051-0002\r\n"},
        {ExportKind::TypeB, "Cairns, QLD               Ann Able                            07-4051-0002\r\n"},
        {ExportKind::TypeC,
         "Ann Able\r\n1 Esplanade\r\nBox 9\r\nCairns, QLD\r\nData: 07-4051-0001  Voice: 07-4051-0002\r\n"
         "Subscribed: 03-15-95  First call: 01-02-94\r\n\r\n"},
        {ExportKind::TypeD, "Ann Able\r\n1 Esplanade\r\nBox 9\r\nCairns, QLD\r\n\r\n"},
    };
    for (const auto& [kind, lines] : cases) {
        // A new string for each kind, since AppendUserLines adds to what is there.
        std::string out;
        AppendUserLines(kind, ann, out);
        EXPECT_EQ(out, lines) << InfoOf(kind).fileName;
    }
}

// Type A pads "Bo" to 52 characters before the empty voice phone, and all 50 blanks go again. In
// Type B the 26 blanks of the empty location stand in front of the name and stay.
TEST(ExportLines, EmptyFieldsLeaveNoTrailingSpaces) {
    demo::UserFixture bare;
    bare.name = "Bo";
    std::string a, b;
    AppendUserLines(ExportKind::TypeA, Entry(bare), a);
    AppendUserLines(ExportKind::TypeB, Entry(bare), b);
    EXPECT_EQ(a, "Bo\r\n");
    EXPECT_EQ(b, "                          Bo\r\n");
}

TEST(ExportLines, CharactersStayAsStored) {
    demo::UserFixture u;
    u.name = "J\x81rgen M\x94ller";  // ü and ö in code page 437
    std::string out;
    AppendUserLines(ExportKind::TypeD, Entry(u), out);
    // Three line ends: the name's, the empty location's and the blank line after the user. The
    // empty address lines add none.
    EXPECT_EQ(out, "J\x81rgen M\x94ller\r\n\r\n\r\n");
}

TEST(ExportLines, HeadersNameTheSourceAndTheDay) {
    EXPECT_EQ(ExportHeader(ExportKind::TypeA, "C:\\RA\\USERS.BBS", "12-22-2026"),
              "Names and telephone numbers of the users in C:\\RA\\USERS.BBS, 12-22-2026\r\n\r\n");
    EXPECT_EQ(ExportHeader(ExportKind::TypeB, "U", "D"),
              "Locations, names and voice telephone numbers of the users in U, D\r\n\r\n");
    EXPECT_EQ(ExportHeader(ExportKind::TypeC, "U", "D"), "Addresses of the users in U, D\r\n\r\n");
    EXPECT_EQ(ExportHeader(ExportKind::TypeD, "U", "D"), "");
}

// The user is made afresh after the deleted case, so the missing name alone must keep it off the
// list; a name of spaces counts as missing.
TEST(UserEntry, DeletedAndNamelessUsersAreNotListed) {
    demo::UserFixture u = Ann();
    EXPECT_TRUE(Entry(u).listed());
    u.attributes1 = demo::Attr1::deleted;
    EXPECT_FALSE(Entry(u).listed());
    u = Ann();
    u.name = "";
    EXPECT_FALSE(Entry(u).listed());
    u.name = "   ";
    EXPECT_FALSE(Entry(u).listed());
}

TEST(DecodeUser, ALengthByteLargerThanItsFieldReadsOnlyTheField) {
    demo::UserFixture u = Ann();
    u.rawPatches.push_back({387, {200}});  // the data phone's length byte
    // The byte claims 200 characters, but the field holds 15.
    EXPECT_EQ(Entry(u).dataPhone.size(), 15u);
}

}  // namespace
}  // namespace kestrum::orlik
