// One RemoteAccess user as a fixture author thinks of it, and its 1016-byte
// USERS.BBS record in the user base's one layout (userbase/user_record.h,
// constants only: nothing of the user-base layer is linked). Every byte of
// the record is defined: fields at their offsets, text places behind the
// text and the free space zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userbase/field_table.h"
#include "userbase/user_record.h"

namespace kestrum::demo {

constexpr std::size_t kUserRecordSize = static_cast<std::size_t>(userbase::kRecordSize);
using UserRecordBytes = std::array<std::uint8_t, kUserRecordSize>;

// Attribute bits as the field table defines the switches.
namespace Attr1 {
constexpr std::uint8_t Mask(std::string_view name) {
    return userbase::EditableNamed(userbase::EditKind::Switch, name)->sw.mask;
}
constexpr std::uint8_t deleted = Mask("deleted"), clearScreen = Mask("clear-screen"), morePrompt = Mask("page-pause"),
                       ansi = Mask("ansi"), noKill = Mask("no-kill"), transferPriority = Mask("xfer-priority"),
                       fullScreenEditor = Mask("full-screen-editor"), quiet = Mask("quiet");
}  // namespace Attr1
namespace Attr2 {
using Attr1::Mask;
constexpr std::uint8_t hotKeys = Mask("hot-keys"), avatar = Mask("avatar"), fullScreenViewer = Mask("full-screen-viewer"),
                       hidden = Mask("hidden"), pagePriority = Mask("page-priority"), noEchoScan = Mask("no-echo"),
                       guest = Mask("guest"), postBilling = Mask("post-bill");
}  // namespace Attr2

// Bytes placed over the encoded record last, for records no sound writer
// makes: a length byte larger than its field, a date with stray bytes.
struct RawPatch {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

struct UserFixture {
    std::string name;
    std::string location;
    std::string organisation;
    std::string address1, address2, address3;
    std::string handle;
    std::string comment;

    // The password's CRC is computed from this text, upper-cased, unless
    // passwordCrcOverride is given (for example 0xFFFFFFFF).
    std::string password;
    std::optional<std::uint32_t> passwordCrcOverride;
    bool storePlainPassword = false;  // also write the text at 969

    std::string dataPhone;
    std::string voicePhone;
    std::string lastTime = "00:00";     // HH:MM
    std::string lastDate = "01-01-96";  // MM-DD-YY

    std::uint8_t attributes1 = 0;
    std::uint8_t attributes2 = 0;
    std::uint8_t attributes3 = 0;
    std::array<std::uint8_t, 4> flags{};  // A, B, C, D; bit n-1 = flag n

    std::int32_t credits = 0;
    std::int32_t pending = 0;
    std::uint16_t messagesPosted = 0;
    std::uint16_t security = 10;
    std::uint32_t lastRead = 0;
    std::uint32_t calls = 0;
    std::uint32_t uploads = 0, downloads = 0, uploadsKb = 0, downloadsKb = 0, todayKb = 0;
    std::int16_t elapsed = 0;
    std::uint16_t screenLength = 24;
    std::uint8_t lastPasswordChange = 0;
    std::uint16_t group = 0;

    std::string firstDate = "01-01-96";
    std::string birthDate = "01-01-70";  // MM-DD-YY, two-digit year
    std::string subscriptionDate;

    std::uint8_t screenWidth = 80;
    std::uint8_t language = 0;
    std::uint8_t dateFormat = 2;  // 1 DD-MM-YY, 2 MM-DD-YY, 3 YY-MM-DD, 4 DD-Mmm-YY
    std::string forwardTo;
    std::uint16_t messageArea = 1;
    std::uint16_t fileArea = 1;
    char defaultProtocol = 'Z';
    std::uint16_t fileGroup = 0;
    std::uint8_t lastDobCheck = 0;
    std::uint8_t sex = 0;  // 0 unknown, 1 male, 2 female
    std::uint32_t extensionRecord = 0;
    std::uint16_t messageGroup = 0;

    std::vector<RawPatch> rawPatches;  // applied after every field

    std::uint32_t passwordCrc() const;
    bool deleted() const { return (attributes1 & Attr1::deleted) != 0; }
};

// Throws std::length_error when a text does not fit its field and
// std::out_of_range when a raw patch runs past the record.
UserRecordBytes EncodeUser(const UserFixture& user);

// A whole USERS.BBS image: the records one after another.
std::vector<std::uint8_t> EncodeUserFile(const std::vector<UserFixture>& users);

// USERSIDX.BBS: for each user the index CRC of the name, then of the
// handle, 8 bytes a user in user order.
std::vector<std::uint8_t> EncodeUserIndex(const std::vector<UserFixture>& users);

// Puts arbitrary bytes into an encoded record (the same as a RawPatch).
void PutRaw(UserRecordBytes& record, std::size_t offset, const std::vector<std::uint8_t>& bytes);

}  // namespace kestrum::demo
