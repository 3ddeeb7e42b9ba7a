/*
 * Checks generated user bases from two sides: as fixtures in memory, and as encoded records whose
 * bytes are read at fixed offsets. Each test generates its own bases from fixed seeds, so no state
 * passes between tests. Tests of planted groups look a group up by kind, follow its indexes into
 * the user list and examine the users found there. They use 300 users, enough for every group to
 * fit.
 */
#include "tools/demo/user_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kestrum::demo {
namespace {

// Returns the first group of the kind even when there are several; tests that need every group go
// through find() themselves. The reference outlasts the local vector, which holds only pointers.
const Planting& Only(const GeneratedUsers& g, PlantKind kind) {
    const std::vector<const Planting*> found = g.find(kind);
    EXPECT_FALSE(found.empty());
    return *found.front();
}

// Takes the eight date bytes at offsets 897 to 904 of the encoded record, not the birthDate text,
// so tests see what encoding made of it. Building the string from a range keeps NUL bytes, so the
// length is eight even then.
std::string DateAt(const UserFixture& u) {
    const UserRecordBytes r = EncodeUser(u);
    return std::string(r.begin() + 897, r.begin() + 905);
}

// One byte outside the allowed set is enough; an empty text gives false. "Brisbane, QLD" gives
// false with location set and true without it, because of the comma.
bool HasGarbage(const std::string& text, bool location) {
    return std::any_of(text.begin(), text.end(), [&](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
        const bool extra = location && ((c >= '0' && c <= '9') || c == '.' || c == ',');
        return !letter && !extra;
    });
}

TEST(GenerateUsers, SameSeedSameUsersOtherSeedOtherUsers) {
    const auto a = EncodeUserFile(GenerateUsers(7, 300).users);
    const auto b = EncodeUserFile(GenerateUsers(7, 300).users);
    const auto c = EncodeUserFile(GenerateUsers(8, 300).users);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.size(), 300 * kUserRecordSize);
}

TEST(GenerateUsers, SysopComesFirst) {
    const GeneratedUsers g = GenerateUsers(1, 50);
    EXPECT_EQ(g.users[0].name, "Vic Kestrum");
    EXPECT_EQ(g.users[0].security, 32000);
    GenerateOptions noSysop;
    noSysop.includeSysop = false;
    EXPECT_NE(GenerateUsers(1, 50, noSysop).users[0].name, "Vic Kestrum");
}

TEST(GenerateUsers, LargeBaseEncodesAndLooksRealistic) {
    const GeneratedUsers g = GenerateUsers(42, 65535);
    ASSERT_EQ(g.users.size(), 65535u);
    std::set<std::uint16_t> securities;
    std::set<std::string> years;
    std::size_t deleted = 0, handleIsName = 0;
    for (const UserFixture& u : g.users) {
        ASSERT_NO_THROW(EncodeUser(u)) << u.name;  // every text fits its field
        securities.insert(u.security);
        // The length test comes first to keep the indexing in range. "12-05-40" gives "40"; texts
        // of another form add no year.
        if (u.birthDate.size() == 8 && u.birthDate[2] == '-' && u.birthDate[5] == '-') {
            years.insert(u.birthDate.substr(6));
        }
        deleted += u.deleted();
        handleIsName += u.handle == u.name;
    }
    for (std::uint16_t level : {5, 10, 20, 50, 100, 255, 32000}) {
        EXPECT_TRUE(securities.count(level)) << level;
    }
    // 1940 to 2010 written with two digits: 40-99 and 00-10.
    EXPECT_TRUE(years.count("40") && years.count("99") && years.count("00") && years.count("10"));
    EXPECT_FALSE(years.count("11") || years.count("39"));
    EXPECT_GT(deleted, 0u);
    // Integer division makes the limit 3276, so at most 3275 users may be deleted.
    EXPECT_LT(deleted, g.users.size() / 20);
    EXPECT_GT(handleIsName, 0u);
    EXPECT_LT(handleIsName, g.users.size());
}

TEST(GenerateUsers, NoDuplicatesOptionPlantsNothing) {
    GenerateOptions options;
    options.plantDuplicates = false;
    EXPECT_TRUE(GenerateUsers(3, 300, options).plantings.empty());
}

TEST(GenerateUsers, PlantsEveryKindInFileOrder) {
    const GeneratedUsers g = GenerateUsers(1996, 300);
    // Written out by hand: a kind added to the enum has to be added here too, or its absence goes
    // unnoticed.
    const PlantKind kinds[] = {
        PlantKind::samePassword,     PlantKind::allOnesPassword,   PlantKind::sameBirthDate,
        PlantKind::sameBirthday,     PlantKind::blankBirthDate,    PlantKind::similarHandle,
        PlantKind::similarName,      PlantKind::similarDataPhone,  PlantKind::similarVoicePhone,
        PlantKind::garbageName,      PlantKind::garbageHandle,     PlantKind::garbageLocation,
        PlantKind::cleanFields,      PlantKind::emptyField,        PlantKind::deleted};
    for (PlantKind kind : kinds) {
        EXPECT_FALSE(g.find(kind).empty()) << static_cast<int>(kind);
    }
    std::set<std::size_t> seen;
    // Carried over from one group to the next, so the groups themselves must be listed in file
    // order and may not interleave.
    std::size_t previous = 0;
    for (const Planting& p : g.plantings) {
        for (std::size_t index : p.users) {
            EXPECT_GT(index, previous) << p.note;  // past the sysop, increasing, no overlap
            EXPECT_LT(index, g.users.size());
            previous = index;
            seen.insert(index);
        }
    }
    EXPECT_EQ(seen.size(), PlantedUserCount());
}

TEST(GenerateUsers, PlantedPasswordsShareTheirCrc) {
    const GeneratedUsers g = GenerateUsers(5, 300);
    const Planting& same = Only(g, PlantKind::samePassword);
    ASSERT_GE(same.users.size(), 3u);
    const std::uint32_t crc = g.users[same.users[0]].passwordCrc();
    for (std::size_t index : same.users) EXPECT_EQ(g.users[index].passwordCrc(), crc);
    // The password check passes over 0xFFFFFFFF, so a group sharing that value would not be a
    // match.
    EXPECT_NE(crc, 0xFFFFFFFFu);

    const Planting& ones = Only(g, PlantKind::allOnesPassword);
    ASSERT_EQ(ones.users.size(), 2u);
    for (std::size_t index : ones.users) {
        const UserRecordBytes r = EncodeUser(g.users[index]);
        // A byte is at most 255, so four of them reach 1020 only when all are 0xFF.
        EXPECT_EQ(r[383] + r[384] + r[385] + r[386], 1020);
    }
}

TEST(GenerateUsers, PlantedDatesMatchTheWayTheChecksCompare) {
    const GeneratedUsers g = GenerateUsers(5, 300);
    // Compares only the listed positions. Both uses leave out 2 and 5, where the separators stand,
    // so "01-02-70" and "01/02/70" count as the same date. Positions must stay below eight, the
    // length DateAt returns.
    const auto same = [](const std::string& a, const std::string& b, std::initializer_list<int> at) {
        return std::all_of(at.begin(), at.end(), [&](int i) { return a[i] == b[i]; });
    };
    std::size_t withDigits = 0;
    for (const Planting* p : g.find(PlantKind::sameBirthDate)) {
        const std::string a = DateAt(g.users[p->users[0]]);
        const std::string b = DateAt(g.users[p->users[1]]);
        EXPECT_TRUE(same(a, b, {0, 1, 3, 4, 6, 7})) << p->note;
        EXPECT_NE(a[0], ' ');
        // Two dates of NUL bytes also compare equal, so at least one group has to start with
        // something else.
        withDigits += a[0] != '\0';
    }
    EXPECT_GE(withDigits, 1u);

    const Planting& birthday = Only(g, PlantKind::sameBirthday);
    const std::string a = DateAt(g.users[birthday.users[0]]);
    const std::string b = DateAt(g.users[birthday.users[1]]);
    EXPECT_TRUE(same(a, b, {0, 1, 3, 4}));
    EXPECT_NE(a.substr(6), b.substr(6));

    const Planting& blank = Only(g, PlantKind::blankBirthDate);
    for (std::size_t index : blank.users) EXPECT_EQ(DateAt(g.users[index])[0], ' ');
}

// Searches the whole base, so it shows that these spellings exist but not which group they belong
// to.
TEST(GenerateUsers, PlantedLookAlikesAreThere) {
    const GeneratedUsers g = GenerateUsers(5, 300);
    std::set<std::string> handles, names, dataPhones, voicePhones;
    for (const UserFixture& u : g.users) {
        handles.insert(u.handle);
        names.insert(u.name);
        dataPhones.insert(u.dataPhone);
        voicePhones.insert(u.voicePhone);
    }
    for (const char* h : {"HELL666", "HL666", "DARK LORD", "darklord", "DARKLORD"}) {
        EXPECT_TRUE(handles.count(h)) << h;
    }
    for (const char* n : {"John Smith", "Jon Smith", "JOHN SMITH", "J. SMITH", "Sean O'Brien"}) {
        EXPECT_TRUE(names.count(n)) << n;
    }
    for (const char* p : {"555-123", "555-124", "555123"}) {
        EXPECT_TRUE(dataPhones.count(p)) << p;
        EXPECT_TRUE(voicePhones.count(p)) << p;
    }
    // The space ends the hex escape; a hex digit straight after it, such as the D, would be read
    // as part of it.
    EXPECT_TRUE(names.count("Ren\x82 Dubois"));
}

TEST(GenerateUsers, PlantedGarbageAndCleanFields) {
    const GeneratedUsers g = GenerateUsers(5, 300);
    // Here the first user of every group must hold garbage; for handles and locations it is every
    // user of the first group.
    for (const Planting* p : g.find(PlantKind::garbageName)) {
        EXPECT_TRUE(HasGarbage(g.users[p->users[0]].name, false)) << p->note;
    }
    for (std::size_t index : Only(g, PlantKind::garbageHandle).users) {
        EXPECT_TRUE(HasGarbage(g.users[index].handle, false)) << g.users[index].handle;
    }
    for (std::size_t index : Only(g, PlantKind::garbageLocation).users) {
        EXPECT_TRUE(HasGarbage(g.users[index].location, true)) << g.users[index].location;
    }
    const UserFixture& clean = g.users[Only(g, PlantKind::cleanFields).users[0]];
    EXPECT_FALSE(HasGarbage(clean.location, true)) << clean.location;

    bool emptyHandle = false, spaceHandle = false, emptyLocation = false;
    for (std::size_t index : Only(g, PlantKind::emptyField).users) {
        const UserFixture& u = g.users[index];
        emptyHandle |= u.handle.empty();
        // find_first_not_of gives npos for an empty text too, so the emptiness test keeps the two
        // cases apart.
        spaceHandle |= !u.handle.empty() && u.handle.find_first_not_of(' ') == std::string::npos;
        emptyLocation |= u.location.empty();
    }
    EXPECT_TRUE(emptyHandle && spaceHandle && emptyLocation);
    EXPECT_TRUE(g.users[Only(g, PlantKind::deleted).users[0]].deleted());
}

TEST(GenerateUsers, SmallBasesGetWholeGroupsOnly) {
    // A count of zero leaves out the system operator as well, though the default options ask for
    // one.
    EXPECT_TRUE(GenerateUsers(1, 0).users.empty());
    const GeneratedUsers one = GenerateUsers(1, 1);
    EXPECT_EQ(one.users.size(), 1u);
    EXPECT_TRUE(one.plantings.empty());

    // The samePassword group takes 3 of the 5 places. Only groups of one or two users can still
    // follow, since none may be cut to fit.
    const GeneratedUsers six = GenerateUsers(1, 6);  // sysop + 5 places
    std::size_t planted = 0;
    for (const Planting& p : six.plantings) planted += p.users.size();
    EXPECT_LE(planted, 5u);
    ASSERT_FALSE(six.plantings.empty());
    EXPECT_EQ(six.plantings[0].kind, PlantKind::samePassword);
    EXPECT_EQ(six.plantings[0].users.size(), 3u);
}

}  // namespace
}  // namespace kestrum::demo
