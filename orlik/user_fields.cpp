/*
 * Decodes a fixed-size user record into a UserEntry and decides which users are listed.
 */
#include "orlik/user_fields.h"

#include "orlik/stored_fields.h"

namespace kestrum::orlik {

// An empty name and one of spaces alone both find no other character, so both count as nameless.
bool UserEntry::listed() const { return !deleted && name.find_first_not_of(' ') != std::string::npos; }

UserEntry DecodeUser(std::span<const std::uint8_t, kUserRecordSize> record) {
    using namespace user_field;
    UserEntry u;
    u.name = TextAt(record, kName, 35);
    u.location = TextAt(record, kLocation, 25);
    for (std::size_t i = 0; i < 3; ++i) u.address[i] = TextAt(record, kAddress[i], 50);
    u.dataPhone = TextAt(record, kDataPhone, 15);
    u.voicePhone = TextAt(record, kVoicePhone, 15);
    u.firstCall = TextAt(record, kFirstCallDate, 8);
    u.subscribed = TextAt(record, kSubscriptionDate, 8);
    u.calls = LongAt(record, kCalls);
    // Only bit 0 is tested; the other attribute bits do not affect the entry.
    u.deleted = (record[kAttributes] & 1) != 0;
    return u;
}

}  // namespace kestrum::orlik
