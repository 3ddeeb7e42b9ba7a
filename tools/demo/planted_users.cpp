/*
 * Builds the fixed table of odd users and lays one of them over a generated record. BuildGroups
 * describes most users through small helpers that set the name and one more field, and
 * PlantedGroups builds the table on first use and hands out the same one afterwards. applyTo
 * copies only the fields that were set, so the rest stays as the random user had it. A group's
 * kind says which check it bears on, and its note says what to expect, which may be that nothing
 * matches.
 */
#include "tools/demo/planted_users.h"

namespace kestrum::demo {

// Lays the set fields over `user`; an optional holding empty text still counts as set. The order
// matters: the handle is compared with the old name before the name changes, and an explicit
// handle comes later and wins. A random user with Ann Lee as name and handle, planted as John
// Smith, becomes John Smith in both. Were the name changed first, the comparison would fail and
// Ann Lee would stay as the handle.
void PlantedUser::applyTo(UserFixture& user) const {
    // A caller without an alias keeps the name as handle under the new name.
    if (name && user.handle == user.name) user.handle = *name;
    if (name) user.name = *name;
    if (handle) user.handle = *handle;
    if (location) user.location = *location;
    if (password) {
        user.password = *password;
        // A CRC override already in the record would otherwise outlive the password it stood
        // beside. A passwordCrc in the same planted user is applied after this and stays.
        user.passwordCrcOverride.reset();
    }
    if (passwordCrc) user.passwordCrcOverride = *passwordCrc;
    if (dataPhone) user.dataPhone = *dataPhone;
    if (voicePhone) user.voicePhone = *voicePhone;
    if (birthDate) user.birthDate = *birthDate;
    // This only sets the bit: with `deleted` false the attribute stays as the random user had it.
    if (deleted) user.attributes1 |= Attr1::deleted;
}

namespace {

PlantedUser Named(std::string name) {
    PlantedUser u;
    u.name = std::move(name);
    return u;
}

PlantedUser WithPassword(std::string name, std::string password) {
    PlantedUser u = Named(std::move(name));
    u.password = std::move(password);
    return u;
}

// Gives the CRC itself instead of a text, for a value such as 0xFFFFFFFF that is wanted whatever
// the password is.
PlantedUser WithCrc(std::string name, std::uint32_t crc) {
    PlantedUser u = Named(std::move(name));
    u.passwordCrc = crc;
    return u;
}

PlantedUser BornOn(std::string name, std::string date) {
    PlantedUser u = Named(std::move(name));
    u.birthDate = std::move(date);
    return u;
}

PlantedUser WithHandle(std::string name, std::string handle) {
    PlantedUser u = Named(std::move(name));
    u.handle = std::move(handle);
    return u;
}

PlantedUser WithDataPhone(std::string name, std::string phone) {
    PlantedUser u = Named(std::move(name));
    u.dataPhone = std::move(phone);
    return u;
}

PlantedUser WithVoicePhone(std::string name, std::string phone) {
    PlantedUser u = Named(std::move(name));
    u.voicePhone = std::move(phone);
    return u;
}

PlantedUser LivingIn(std::string name, std::string location) {
    PlantedUser u = Named(std::move(name));
    u.location = std::move(location);
    return u;
}

// Order inside a group counts: by its note, J. SMITH before JOHN SMITH is a match and the reverse
// is not, so users must not be sorted or swapped. Notes repeat the values of their users and have
// to change with them.
std::vector<PlantedGroup> BuildGroups() {
    std::vector<PlantedGroup> groups;
    // UpperCrc folds case before taking the CRC, so the three spellings give one value, and three
    // users make 3 * 2 / 2 = 3 pairs.
    groups.push_back({PlantKind::samePassword,
                      "KOOKABURRA typed in three cases: one CRC, three pairs",
                      {WithPassword("Peter Walsh", "KOOKABURRA"),
                       WithPassword("Sandra Nguyen", "kookaburra"),
                       WithPassword("Trevor Hillier", "Kookaburra")}});
    groups.push_back({PlantKind::allOnesPassword,
                      "both password CRCs 0xFFFFFFFF: never a password match",
                      {WithCrc("Nev Pickering", 0xFFFFFFFFu), WithCrc("Rhonda Tully", 0xFFFFFFFFu)}});
    groups.push_back({PlantKind::sameBirthDate,
                      "05-17-64 and 05/17/64: separators differ, same date and birthday",
                      {BornOn("Glenys Parfitt", "05-17-64"), BornOn("Warren Tebbutt", "05/17/64")}});
    groups.push_back({PlantKind::sameBirthDate,
                      "birth dates never entered (eight zero bytes): matched by both date checks",
                      {BornOn("Darryl Oakes", ""), BornOn("Merle Haddon", "")}});
    groups.push_back({PlantKind::sameBirthday,
                      "12-25-70 and 12-25-83: same birthday, other year",
                      {BornOn("Kerrie Lamond", "12-25-70"), BornOn("Lyle Dunstan", "12-25-83")}});
    groups.push_back({PlantKind::blankBirthDate,
                      "birth dates of spaces: no match in either date check",
                      {BornOn("Basil Fenwick", "        "), BornOn("Dulcie Renshaw", "        ")}});
    // The kind names the check being tried, not a hit: this group and the next are similarHandle
    // though their notes expect no match.
    groups.push_back({PlantKind::similarHandle,
                      "HELL666 then HL666: neither contains the other, not a handle match",
                      {WithHandle("Gavin Tresize", "HELL666"), WithHandle("Wayne Cordell", "HL666")}});
    groups.push_back({PlantKind::similarHandle,
                      "DARK LORD then darklord: the space keeps them apart",
                      {WithHandle("Rodney Blaxland", "DARK LORD"),
                       WithHandle("Craig Mulvihill", "darklord")}});
    groups.push_back({PlantKind::similarHandle,
                      "DARKLORD then Darklord: equal but for case, a handle match",
                      {WithHandle("Shane Ellery", "DARKLORD"), WithHandle("Kym Prowse", "Darklord")}});
    groups.push_back({PlantKind::similarHandle,
                      "The Phantom then PHANTOM: the second inside the first",
                      {WithHandle("Ian Shillito", "The Phantom"),
                       WithHandle("Noel Fairweather", "PHANTOM")}});
    groups.push_back({PlantKind::similarName,
                      "John Smith, Jon Smith, J. Smith: the first two match through the right part",
                      {Named("John Smith"), Named("Jon Smith"), Named("J. Smith")}});
    groups.push_back({PlantKind::similarName,
                      "J. SMITH then JOHN SMITH: a name match in this order only",
                      {Named("J. SMITH"), Named("JOHN SMITH")}});
    groups.push_back({PlantKind::similarName,
                      "HL666 then HELL666 as names: a name match through 666",
                      {Named("HL666"), Named("HELL666")}});
    groups.push_back({PlantKind::similarName,
                      "Sean O'Brien then Shaun O'Brien",
                      {Named("Sean O'Brien"), Named("Shaun O'Brien")}});
    // Of the three possible pairs only 555-123 with 555-124 is expected to match. 555123 has the
    // digits of the first number, but lacks its hyphen.
    groups.push_back({PlantKind::similarDataPhone,
                      "555-123, 555-124, 555123: the first two match, the third matches neither",
                      {WithDataPhone("Alwyn Garrick", "555-123"), WithDataPhone("Bev Soutar", "555-124"),
                       WithDataPhone("Clem Hosking", "555123")}});
    groups.push_back({PlantKind::similarDataPhone,
                      "07-3555-1234 then 07-3555-1235",
                      {WithDataPhone("Des Kinnear", "07-3555-1234"),
                       WithDataPhone("Elva Trounce", "07-3555-1235")}});
    groups.push_back({PlantKind::similarVoicePhone,
                      "555-123, 555-124, 555123: the first two match, the third matches neither",
                      {WithVoicePhone("Fay Mcilwraith", "555-123"),
                       WithVoicePhone("Gordon Pettit", "555-124"),
                       WithVoicePhone("Hilda Wakelin", "555123")}});
    groups.push_back({PlantKind::similarVoicePhone,
                      "(07) 3555 9876 then 3555 9876: the second inside the first",
                      {WithVoicePhone("Irwin Shoebridge", "(07) 3555 9876"),
                       WithVoicePhone("Joy Cantrell", "3555 9876")}});

    // WithHandle covers only two fields, so the location is filled in before the group is pushed,
    // which copies the user into the list.
    PlantedUser maryJane = WithHandle("Mary-Jane Smith", "M4RY");
    maryJane.location = "12 High St";
    groups.push_back({PlantKind::garbageName,
                      "hyphen in the name, digit in the handle, a clean location with digits",
                      {maryJane}});
    // \x82 is 8 * 16 + 2 = 130. A hex escape takes in every hex digit that follows it, so here it
    // is the space that ends it.
    groups.push_back({PlantKind::garbageName,
                      "an accented letter (code 130) in the name",
                      {Named("Ren\x82 Dubois")}});
    groups.push_back({PlantKind::garbageHandle,
                      "symbols in the handle",
                      {WithHandle("Lance Murtagh", "<<ZAP>>"), WithHandle("Ross Tindall", "Cool_Dude!")}});
    groups.push_back({PlantKind::garbageLocation,
                      "a slash and a hyphen in locations",
                      {LivingIn("Myra Scholes", "Sydney/NSW"), LivingIn("Otto Brandt", "Wagga-Wagga")}});
    PlantedUser clean = WithHandle("Leslie Varga", "DARKSTAR");
    clean.location = "Sydney, N.S.W.";
    groups.push_back({PlantKind::cleanFields,
                      "full stops and commas in the location are allowed",
                      {clean}});

    // The empty handle has to be set explicitly. With only a name set, applyTo would leave the
    // random user's handle, or the new name, in its place.
    PlantedUser noHandle = WithHandle("Phyllis Arnott", "");
    noHandle.location = "";
    PlantedUser spaceHandle = WithHandle("Quentin Lobb", "   ");
    spaceHandle.dataPhone = "   ";
    PlantedUser noPhones = Named("Rita Henwood");
    noPhones.dataPhone = "";
    noPhones.voicePhone = "";
    groups.push_back({PlantKind::emptyField,
                      "empty handle and location, space-only handle and data phone, no phones",
                      {noHandle, spaceHandle, noPhones}});

    PlantedUser gone = Named("Stanley Pugh");
    gone.deleted = true;
    groups.push_back({PlantKind::deleted, "marked deleted", {gone}});
    return groups;
}

}  // namespace

// The static is built once, on the first call, even if several threads arrive together. Callers
// share it through the const reference and need no copy.
const std::vector<PlantedGroup>& PlantedGroups() {
    static const std::vector<PlantedGroup> groups = BuildGroups();
    return groups;
}

}  // namespace kestrum::demo
