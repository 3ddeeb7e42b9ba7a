/*
 * Builds a list of made-up users from a seed and plants known groups of users into it. RandomUser
 * fills one fixture field by field through helpers that draw from the one generator passed by
 * reference; adding or moving a draw therefore changes the values that come after it.
 * GenerateUsers makes all users first, then, if asked, turns the first into the sysop and hands
 * spread-out ones to the planted groups, recording their indexes. find looks up those records by
 * kind.
 */
#include "tools/demo/user_generator.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "tools/demo/demo_random.h"
#include "tools/demo/planted_users.h"
#include "tools/demo/word_lists.h"

namespace kestrum::demo {

namespace {

// ---- small text helpers -------------------------------------------------

std::string TwoDigits(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

std::string Digits(DemoRandom& rng, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + rng.below(10));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// month must be 1 to 12. February has 28 days in every year, so RandomDate never yields 29
// February.
int DaysIn(int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)];
}

// MM-DD-YY for a year given in full; only the last two digits are kept.
std::string RandomDate(DemoRandom& rng, int firstYear, int lastYear) {
    const int year = rng.between(firstYear, lastYear);
    const int month = rng.between(1, 12);
    const int day = rng.between(1, DaysIn(month));
    return TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
}

// ---- fields -------------------------------------------------------------

// The trunk-code of an Australian state, from the location's suffix.
std::string AreaCode(std::string_view location) {
    struct Area {
        std::string_view suffix, code;
    };
    constexpr std::array<Area, 8> kAreas{{{"QLD", "07"}, {"NSW", "02"}, {"ACT", "06"},
                                          {"VIC", "03"}, {"TAS", "03"}, {"SA", "08"},
                                          {"WA", "08"}, {"NT", "08"}}};
    for (const Area& area : kAreas) {
        // The comma and space are part of the match: "Cairns, QLD" gives 07, while a place name
        // that merely ends in the same letters is passed over.
        if (location.ends_with(std::string(", ") + std::string(area.suffix))) {
            return std::string(area.code);
        }
    }
    return "";
}

// A location without a known state gets a made-up three-digit prefix and the exchange cut to its
// last three digits: 3200 becomes 200, as in 123-200-4567. Otherwise the number starts with the
// state's code.
std::string RandomPhone(DemoRandom& rng, std::string_view location) {
    const std::string area = AreaCode(location);
    const std::string exchange = std::to_string(rng.between(3200, 9899));
    const std::string line = Digits(rng, 4);
    if (area.empty()) return Digits(rng, 3) + "-" + exchange.substr(1) + "-" + line;
    // Values 3 to 5 share the default, so half of these numbers use dashes and the rest vary the
    // punctuation.
    switch (rng.below(6)) {
        case 0: return "(" + area + ") " + exchange + " " + line;
        case 1: return area + " " + exchange + " " + line;
        case 2: return area + exchange + line;
        default: return area + "-" + exchange + "-" + line;
    }
}

std::string RandomHandle(DemoRandom& rng, const std::string& name) {
    const std::string word(rng.pick(HandleWords()));
    // Each style value stands for 5 percent: 0 to 8 keep the name (45), 9 and 10 give the word in
    // capitals (10), 15 to 19 the plain word (25).
    const int style = static_cast<int>(rng.below(20));
    if (style < 9) return name;  // no alias: RemoteAccess keeps the name
    switch (style) {
        case 9: case 10: return Upper(word);
        case 11: return Upper(word) + Digits(rng, 3);
        case 12: return word + Digits(rng, 2);
        case 13: return "The " + word;
        case 14: return std::string(rng.pick(HandleWords())) + " " + word;
        default: return word;
    }
}

std::string RandomName(DemoRandom& rng, bool female) {
    const std::string first(rng.pick(female ? FemaleFirstNames() : MaleFirstNames()));
    const std::string last(rng.pick(LastNames()));
    std::string name = first + " " + last;
    // Some callers typed their names with the caps lock on.
    return rng.percent(5) ? Upper(name) : name;
}

std::string RandomPassword(DemoRandom& rng) {
    const std::string word(rng.pick(PasswordWords()));
    return rng.percent(8) ? word : word + std::to_string(rng.below(10000));
}

std::uint16_t RandomSecurity(DemoRandom& rng) {
    struct Level {
        std::uint16_t security;
        int weight;
    };
    constexpr std::array<Level, 10> kLevels{{{5, 8}, {10, 30}, {20, 25}, {30, 8}, {50, 12},
                                             {100, 8}, {150, 3}, {200, 3}, {255, 2}, {32000, 1}}};
    // The weights add up to 100, and each one passed is taken off the roll. A roll of 40 becomes
    // 32 after level 5 and 2 after level 10, which is below 25, so the result is 20.
    int roll = static_cast<int>(rng.below(100));
    for (const Level& level : kLevels) {
        if (roll < level.weight) return level.security;
        roll -= level.weight;
    }
    // Reached only if the weights add up to less than 100.
    return 10;
}

std::uint8_t RandomBits(DemoRandom& rng, int percent) {
    std::uint8_t bits = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (rng.percent(percent)) bits = static_cast<std::uint8_t>(bits | (1u << bit));
    }
    return bits;
}

std::uint8_t RandomAttributes1(DemoRandom& rng) {
    std::uint8_t a = 0;
    if (rng.percent(90)) a |= Attr1::clearScreen;
    if (rng.percent(85)) a |= Attr1::morePrompt;
    if (rng.percent(80)) a |= Attr1::ansi;
    if (rng.percent(3)) a |= Attr1::noKill;
    if (rng.percent(2)) a |= Attr1::transferPriority;
    if (rng.percent(40)) a |= Attr1::fullScreenEditor;
    if (rng.percent(5)) a |= Attr1::quiet;
    if (rng.percent(1)) a |= Attr1::deleted;
    return a;
}

std::uint8_t RandomAttributes2(DemoRandom& rng) {
    std::uint8_t a = 0;
    if (rng.percent(50)) a |= Attr2::hotKeys;
    if (rng.percent(5)) a |= Attr2::avatar;
    if (rng.percent(30)) a |= Attr2::fullScreenViewer;
    if (rng.percent(1)) a |= Attr2::hidden;
    if (rng.percent(2)) a |= Attr2::pagePriority;
    if (rng.percent(10)) a |= Attr2::noEchoScan;
    if (rng.percent(1)) a |= Attr2::guest;
    return a;
}

UserFixture RandomUser(DemoRandom& rng) {
    UserFixture u;
    const bool female = rng.percent(35);
    u.sex = female ? 2 : 1;
    u.name = RandomName(rng, female);
    u.location = std::string(rng.pick(Places()));
    // Needs the name in place, since almost half the handles are a copy of it.
    u.handle = RandomHandle(rng, u.name);
    u.organisation = std::string(rng.pick(Organisations()));
    u.address1 = std::to_string(rng.between(1, 250)) + " " + std::string(rng.pick(Streets()));
    u.address2 = u.location;
    u.address3 = rng.percent(50) ? std::string() : std::to_string(rng.between(2000, 7999));
    if (rng.percent(10)) u.comment = "Validated by voice call";
    u.password = RandomPassword(rng);

    u.voicePhone = RandomPhone(rng, u.location);
    const int dataKind = static_cast<int>(rng.below(10));
    // Half the users repeat the voice number, four in ten get another draw and one in ten has
    // none.
    u.dataPhone = dataKind < 5 ? u.voicePhone : dataKind < 9 ? RandomPhone(rng, u.location) : "";

    u.lastTime = TwoDigits(rng.between(0, 23)) + ":" + TwoDigits(rng.between(0, 59));
    u.lastDate = RandomDate(rng, 1994, 1996);
    // The two year ranges do not meet, so the first date is always earlier than the last.
    u.firstDate = RandomDate(rng, 1990, 1993);
    u.birthDate = RandomDate(rng, 1940, 2010);
    if (rng.percent(5)) u.subscriptionDate = RandomDate(rng, 1996, 1998);

    u.attributes1 = RandomAttributes1(rng);
    u.attributes2 = RandomAttributes2(rng);
    for (std::uint8_t& flag : u.flags) flag = RandomBits(rng, 15);

    u.security = RandomSecurity(rng);
    u.credits = rng.percent(60) ? 0 : 50 * rng.between(1, 100);
    u.pending = rng.percent(90) ? 0 : 10 * rng.between(1, 20);
    u.calls = static_cast<std::uint32_t>(rng.between(1, 2000));
    u.messagesPosted = static_cast<std::uint16_t>(rng.between(0, 500));
    u.uploads = static_cast<std::uint32_t>(rng.between(0, 60));
    u.downloads = static_cast<std::uint32_t>(rng.between(0, 400));
    // Scaling by the count keeps the two consistent: no uploads means 0 Kb, 60 uploads at most
    // 24000.
    u.uploadsKb = u.uploads * static_cast<std::uint32_t>(rng.between(10, 400));
    u.downloadsKb = u.downloads * static_cast<std::uint32_t>(rng.between(10, 400));
    u.elapsed = static_cast<std::int16_t>(rng.between(0, 60));
    constexpr std::array<std::uint16_t, 10> kScreenLengths{24, 24, 24, 24, 24, 24, 25, 23, 43, 50};
    u.screenLength = kScreenLengths[static_cast<std::size_t>(rng.below(kScreenLengths.size()))];
    u.lastPasswordChange = static_cast<std::uint8_t>(rng.between(0, 30));
    u.group = static_cast<std::uint16_t>(rng.between(0, 4));
    u.language = rng.percent(80) ? 0 : static_cast<std::uint8_t>(rng.between(1, 3));
    u.dateFormat = static_cast<std::uint8_t>(rng.percent(60) ? 1 : rng.between(2, 4));
    u.messageArea = static_cast<std::uint16_t>(rng.between(1, 40));
    u.fileArea = static_cast<std::uint16_t>(rng.between(1, 25));
    // Repeated letters act as weights: Z fills four of eight places, so half the users get it.
    constexpr std::string_view kProtocols = "ZZZZXYKG";
    u.defaultProtocol = kProtocols[static_cast<std::size_t>(rng.below(kProtocols.size()))];
    u.lastDobCheck = static_cast<std::uint8_t>(rng.between(0, 60));
    return u;
}

// Replaces only the fields below; the rest, such as the password and the first and last dates,
// stays as RandomUser made it.
void MakeSysop(UserFixture& u, const std::string& name) {
    u.name = name;
    u.handle = "Sysop";
    u.location = "Brisbane, QLD";
    u.voicePhone = "07-3555-0100";
    u.dataPhone = "07-3555-0199";
    u.organisation = "The Kestrel's Nest BBS";
    u.security = 32000;
    // Assigned, not added, so a deleted or quiet bit drawn earlier is gone.
    u.attributes1 = Attr1::clearScreen | Attr1::morePrompt | Attr1::ansi | Attr1::noKill |
                    Attr1::fullScreenEditor;
    u.attributes2 = Attr2::hotKeys | Attr2::fullScreenViewer;
    u.flags = {0xFF, 0xFF, 0xFF, 0xFF};
    u.calls = 4711;
    u.birthDate = "03-14-58";
}

}  // namespace

// The pointers lead into plantings, so they hold only while this object lives and plantings is not
// changed. A kind that was not planted gives an empty list.
std::vector<const Planting*> GeneratedUsers::find(PlantKind kind) const {
    std::vector<const Planting*> found;
    for (const Planting& planting : plantings) {
        if (planting.kind == kind) found.push_back(&planting);
    }
    return found;
}

// A list needs this many users, plus one for a sysop, to take all planted groups.
std::size_t PlantedUserCount() {
    std::size_t total = 0;
    for (const PlantedGroup& group : PlantedGroups()) total += group.users.size();
    return total;
}

GeneratedUsers GenerateUsers(std::uint64_t seed, std::size_t count, const GenerateOptions& options) {
    GeneratedUsers result;
    DemoRandom rng(seed);
    result.users.reserve(count);
    // The random draws for all users happen here, before sysop and groups, so the options do not
    // change what the other users look like.
    for (std::size_t i = 0; i < count; ++i) result.users.push_back(RandomUser(rng));

    // Index of the first user open to planting. With count 0 it stays 0, so count - first cannot
    // wrap around.
    const std::size_t first = options.includeSysop && count > 0 ? 1 : 0;
    if (first == 1) MakeSysop(result.users[0], options.sysopName);
    if (!options.plantDuplicates) return result;

    // Whole groups only, in their order, while they fit behind the sysop.
    std::vector<const PlantedGroup*> groups;
    std::size_t planted = 0;
    for (const PlantedGroup& group : PlantedGroups()) {
        // Stops at the first group that does not fit, even if a later one is smaller: with room
        // for 4 and sizes 2, 3, 2 only the first is taken.
        if (planted + group.users.size() > count - first) break;
        groups.push_back(&group);
        planted += group.users.size();
    }
    if (planted == 0) return result;

    // Spread over the file, in order, so the first user of each pair stays first.
    const std::size_t room = count - first;
    std::size_t k = 0;
    for (const PlantedGroup* group : groups) {
        Planting planting{group->kind, group->note, {}};
        for (const PlantedUser& plantedUser : group->users) {
            // Since planted is at most room, each k gets its own index below count. With first 1,
            // room 100 and planted 8, k = 1 gives 13 and k = 7 gives 88. Multiplying before
            // dividing keeps the spread even.
            const std::size_t index = first + k * room / planted;
            plantedUser.applyTo(result.users[index]);
            planting.users.push_back(index);
            ++k;
        }
        result.plantings.push_back(std::move(planting));
    }
    return result;
}

}  // namespace kestrum::demo
