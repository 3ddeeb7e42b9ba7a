// One RemoteAccess user as a fixture author thinks of it, and its 1016-byte
// USERS.BBS record. Every byte of the record is defined: fields at their
// offsets, text places behind the text and the free space zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::demo {

constexpr std::size_t kUserRecordSize = 1016;
using UserRecordBytes = std::array<std::uint8_t, kUserRecordSize>;

// Record offsets of every field written by EncodeUser.
namespace UserOffset {
constexpr std::size_t name = 0;             // string 35
constexpr std::size_t location = 36;        // string 25
constexpr std::size_t organisation = 62;    // string 50
constexpr std::size_t address1 = 113;       // string 50
constexpr std::size_t address2 = 164;       // string 50
constexpr std::size_t address3 = 215;       // string 50
constexpr std::size_t handle = 266;         // string 35
constexpr std::size_t comment = 302;        // string 80
constexpr std::size_t passwordCrc = 383;    // 32-bit
constexpr std::size_t dataPhone = 387;      // string 15
constexpr std::size_t voicePhone = 403;     // string 15
constexpr std::size_t lastTime = 419;       // string 5, HH:MM
constexpr std::size_t lastDate = 425;       // string 8, MM-DD-YY
constexpr std::size_t attributes1 = 434;
constexpr std::size_t attributes2 = 435;
constexpr std::size_t flags = 436;          // A, B, C, D
constexpr std::size_t credits = 440;        // 32-bit signed
constexpr std::size_t pending = 444;        // 32-bit signed
constexpr std::size_t messagesPosted = 448;
constexpr std::size_t security = 450;
constexpr std::size_t lastRead = 452;
constexpr std::size_t calls = 456;
constexpr std::size_t uploads = 460;
constexpr std::size_t downloads = 464;
constexpr std::size_t uploadsKb = 468;
constexpr std::size_t downloadsKb = 472;
constexpr std::size_t todayKb = 476;
constexpr std::size_t elapsed = 480;        // 16-bit signed
constexpr std::size_t screenLength = 482;
constexpr std::size_t lastPasswordChange = 484;
constexpr std::size_t group = 485;
constexpr std::size_t combinedAreas = 487;  // 200 x 16-bit
constexpr std::size_t firstDate = 887;      // string 8
constexpr std::size_t birthDate = 896;      // string 8, characters at 897-904
constexpr std::size_t subscriptionDate = 905;
constexpr std::size_t screenWidth = 914;
constexpr std::size_t language = 915;
constexpr std::size_t dateFormat = 916;
constexpr std::size_t forwardTo = 917;      // string 35
constexpr std::size_t messageArea = 953;
constexpr std::size_t fileArea = 955;
constexpr std::size_t defaultProtocol = 957;
constexpr std::size_t fileGroup = 958;
constexpr std::size_t lastDobCheck = 960;
constexpr std::size_t sex = 961;
constexpr std::size_t extensionRecord = 962;
constexpr std::size_t messageGroup = 966;
constexpr std::size_t attributes3 = 968;
constexpr std::size_t plainPassword = 969;  // string 15
constexpr std::size_t freeSpace = 985;      // 31 bytes
}  // namespace UserOffset

// Attribute bits as RemoteAccess assigns them.
namespace Attr1 {
constexpr std::uint8_t deleted = 1, clearScreen = 2, morePrompt = 4, ansi = 8, noKill = 16,
                       transferPriority = 32, fullScreenEditor = 64, quiet = 128;
}
namespace Attr2 {
constexpr std::uint8_t hotKeys = 1, avatar = 2, fullScreenViewer = 4, hidden = 8,
                       pagePriority = 16, noEchoScan = 32, guest = 64, postBilling = 128;
}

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

// USERSIDX.BBS: for each user the CRC of the upper-cased name, then of the
// upper-cased handle, 8 bytes a user in user order.
std::vector<std::uint8_t> EncodeUserIndex(const std::vector<UserFixture>& users);

// Puts arbitrary bytes into an encoded record (the same as a RawPatch).
void PutRaw(UserRecordBytes& record, std::size_t offset, const std::vector<std::uint8_t>& bytes);

}  // namespace kestrum::demo
