// Realistic user bases for tests, benchmarks and the demo: deterministic
// for a seed, with duplicates of every kind the checks look for planted at
// known places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/user_fixture.h"

namespace kestrum::demo {

enum class PlantKind {
    samePassword,      // equal password CRCs, the password typed in other cases
    allOnesPassword,   // both CRCs 0xFFFFFFFF, which the password check passes over
    sameBirthDate,
    sameBirthday,      // same month and day, other year
    blankBirthDate,    // date places of spaces: never a date match
    similarHandle,
    similarName,
    similarDataPhone,
    similarVoicePhone,
    garbageName,
    garbageHandle,
    garbageLocation,
    cleanFields,       // look odd but hold only allowed characters
    emptyField,        // empty or space-only texts
    deleted,
};

// One planted group: its users in file order (the order matters to the
// similarity checks, which cut parts from the second user's text).
struct Planting {
    PlantKind kind;
    std::string note;  // what was planted and what a check makes of it
    std::vector<std::size_t> users;
};

struct GenerateOptions {
    bool plantDuplicates = true;
    // User 0 is the system operator (name from sysopName, security 32000).
    bool includeSysop = true;
    std::string sysopName = "Vic Kestrum";
};

struct GeneratedUsers {
    std::vector<UserFixture> users;
    std::vector<Planting> plantings;

    std::vector<const Planting*> find(PlantKind kind) const;
};

// `count` users. Planted groups take their places spread over the file,
// whole groups only, as many as fit behind the system operator; PlantedUserCount()
// users or more leave room for all of them.
GeneratedUsers GenerateUsers(std::uint64_t seed, std::size_t count,
                             const GenerateOptions& options = {});

std::size_t PlantedUserCount();

}  // namespace kestrum::demo
