// The fields of a USERS.BBS record the companion reads, beyond those the
// user-base layer names: where they lie in the 1016 bytes and how many
// places each text has.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "userbase/user_record.h"

namespace kestrum::orlik {

namespace user_field {
constexpr std::size_t kName = userbase::UserRecord::name;          // 35 places
constexpr std::size_t kLocation = userbase::UserRecord::location;  // 25
constexpr std::size_t kAddress[3] = {113, 164, 215};               // 50 each
constexpr std::size_t kDataPhone = userbase::UserRecord::dataPhone;    // 15
constexpr std::size_t kVoicePhone = userbase::UserRecord::voicePhone;  // 15
constexpr std::size_t kAttributes = userbase::UserRecord::attributes1;  // bit 0: deleted
constexpr std::size_t kCalls = 456;             // 32-bit
constexpr std::size_t kFirstCallDate = 887;     // 8, MM-DD-YY
constexpr std::size_t kSubscriptionDate = 905;  // 8, MM-DD-YY
}  // namespace user_field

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
