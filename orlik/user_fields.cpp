/*
 * Turns the raw bytes of one user record into a UserEntry, taking each field's position from the
 * shared record layout.
 */
#include "orlik/user_fields.h"

#include "userbase/field_table.h"

namespace kestrum::orlik {

namespace {
// Looked up by name during compilation, so decoding a record involves no search.
constexpr userbase::AttributeSwitch kDeleted = userbase::EditableNamed(userbase::EditKind::Switch, "deleted")->sw;
}  // namespace

// A name that is empty or all spaces keeps a record off the list, as deletion does.
bool UserEntry::listed() const { return !deleted && name.find_first_not_of(' ') != std::string::npos; }

UserEntry DecodeUser(std::span<const std::uint8_t, kUserRecordSize> record) {
    namespace L = userbase::RecordLayout;
    const std::uint8_t* r = record.data();
    // Builds a std::string, so the entry outlives the record buffer.
    auto text = [r](const userbase::RecordField& f) { return std::string(userbase::TextOf(r, f)); };
    UserEntry u;
    u.name = text(L::name);
    u.location = text(L::location);
    u.address[0] = text(L::address1);
    u.address[1] = text(L::address2);
    u.address[2] = text(L::address3);
    u.dataPhone = text(L::dataPhone);
    u.voicePhone = text(L::voicePhone);
    u.firstCall = text(L::firstDate);
    u.subscribed = text(L::subscriptionDate);
    u.calls = static_cast<std::uint32_t>(userbase::NumberOf(r, L::calls));
    u.deleted = userbase::SwitchIn(r, kDeleted);
    return u;
}

}  // namespace kestrum::orlik
