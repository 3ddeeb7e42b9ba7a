// A USERS.BBS record as the companion's exports and game see it, read
// through the user base's one record layout.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "userbase/user_record.h"

namespace kestrum::orlik {

constexpr std::size_t kUserRecordSize = static_cast<std::size_t>(userbase::kRecordSize);

// One user as the exports and the game see it; texts as stored.
struct UserEntry {
    std::string name;
    std::string location;
    std::string address[3];
    std::string dataPhone;
    std::string voicePhone;
    std::string firstCall;
    std::string subscribed;
    std::uint32_t calls = 0;
    bool deleted = false;

    // Deleted users and users without a name are no one to list.
    bool listed() const;
};

UserEntry DecodeUser(std::span<const std::uint8_t, kUserRecordSize> record);

}  // namespace kestrum::orlik
