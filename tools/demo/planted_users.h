// The fixed groups of odd users that GenerateUsers plants among the random
// ones. A planted user only says which fields it sets; the rest of its
// record comes from the random user whose place it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/demo/user_generator.h"

namespace kestrum::demo {

struct PlantedUser {
    std::optional<std::string> name, handle, location;
    std::optional<std::string> password;
    std::optional<std::uint32_t> passwordCrc;
    std::optional<std::string> dataPhone, voicePhone;
    std::optional<std::string> birthDate;
    bool deleted = false;

    void applyTo(UserFixture& user) const;
};

struct PlantedGroup {
    PlantKind kind;
    std::string note;
    std::vector<PlantedUser> users;
};

const std::vector<PlantedGroup>& PlantedGroups();

}  // namespace kestrum::demo
