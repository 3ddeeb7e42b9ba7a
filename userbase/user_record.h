// The one layout of a USERS.BBS record, for kestrum, orlik and the demo
// writer alike: 1016 bytes a user, record i at byte i x 1016, little-endian
// numbers, length-prefixed texts. Constants only, so any program or tool can
// include it without linking the user-base layer.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrum::userbase {

constexpr long kRecordSize = 1016;

// How a field's bytes are read. A text (dates and times too) is a length
// byte, then its places.
enum class Encoding { Text, Unsigned, Signed, Bits, Raw };

struct RecordField {
    std::string_view name;
    int offset;  // of the first byte: a text's length byte
    int size;    // every byte of the field, a text's length byte included
    Encoding encoding;

    constexpr int characters() const { return offset + 1; }  // a text's first character
    constexpr int places() const { return size - 1; }        // the characters a text can hold
    constexpr int end() const { return offset + size; }
};

// Every field of RemoteAccess's record, in record order.
namespace RecordLayout {
using enum Encoding;
inline constexpr RecordField name{"name", 0, 36, Text};
inline constexpr RecordField location{"location", 36, 26, Text};
inline constexpr RecordField organisation{"organisation", 62, 51, Text};
inline constexpr RecordField address1{"address1", 113, 51, Text};
inline constexpr RecordField address2{"address2", 164, 51, Text};
inline constexpr RecordField address3{"address3", 215, 51, Text};
inline constexpr RecordField handle{"handle", 266, 36, Text};
inline constexpr RecordField comment{"comment", 302, 81, Text};
inline constexpr RecordField passwordCrc{"passwordCrc", 383, 4, Unsigned};
inline constexpr RecordField dataPhone{"dataPhone", 387, 16, Text};
inline constexpr RecordField voicePhone{"voicePhone", 403, 16, Text};
inline constexpr RecordField lastTime{"lastTime", 419, 6, Text};  // HH:MM
// A date is a text of 8 places, MM-DD-YY: the length byte here, the
// characters from the next byte on.
inline constexpr RecordField lastDate{"lastDate", 425, 9, Text};
inline constexpr RecordField attributes1{"attributes1", 434, 1, Bits};
inline constexpr RecordField attributes2{"attributes2", 435, 1, Bits};
inline constexpr RecordField flagsA{"flagsA", 436, 1, Bits};
inline constexpr RecordField flagsB{"flagsB", 437, 1, Bits};
inline constexpr RecordField flagsC{"flagsC", 438, 1, Bits};
inline constexpr RecordField flagsD{"flagsD", 439, 1, Bits};
inline constexpr RecordField credits{"credits", 440, 4, Signed};
inline constexpr RecordField pending{"pending", 444, 4, Signed};
inline constexpr RecordField messagesPosted{"messagesPosted", 448, 2, Unsigned};
inline constexpr RecordField security{"security", 450, 2, Unsigned};
inline constexpr RecordField lastRead{"lastRead", 452, 4, Unsigned};
inline constexpr RecordField calls{"calls", 456, 4, Unsigned};
inline constexpr RecordField uploads{"uploads", 460, 4, Unsigned};
inline constexpr RecordField downloads{"downloads", 464, 4, Unsigned};
inline constexpr RecordField uploadsKb{"uploadsKb", 468, 4, Unsigned};
inline constexpr RecordField downloadsKb{"downloadsKb", 472, 4, Unsigned};
inline constexpr RecordField todayKb{"todayKb", 476, 4, Unsigned};
inline constexpr RecordField elapsed{"elapsed", 480, 2, Signed};
inline constexpr RecordField screenLength{"screenLength", 482, 2, Unsigned};
inline constexpr RecordField lastPasswordChange{"lastPasswordChange", 484, 1, Unsigned};
inline constexpr RecordField group{"group", 485, 2, Unsigned};
inline constexpr RecordField combinedAreas{"combinedAreas", 487, 400, Raw};  // 200 x 16-bit
inline constexpr RecordField firstDate{"firstDate", 887, 9, Text};
inline constexpr RecordField birthDate{"birthDate", 896, 9, Text};
inline constexpr RecordField subscriptionDate{"subscriptionDate", 905, 9, Text};
inline constexpr RecordField screenWidth{"screenWidth", 914, 1, Unsigned};
inline constexpr RecordField language{"language", 915, 1, Unsigned};
// 1 DD-MM-YY, 2 MM-DD-YY, 3 YY-MM-DD, 4 DD-Mmm-YY
inline constexpr RecordField dateFormat{"dateFormat", 916, 1, Unsigned};
inline constexpr RecordField forwardTo{"forwardTo", 917, 36, Text};
inline constexpr RecordField messageArea{"messageArea", 953, 2, Unsigned};
inline constexpr RecordField fileArea{"fileArea", 955, 2, Unsigned};
inline constexpr RecordField defaultProtocol{"defaultProtocol", 957, 1, Raw};  // a character
inline constexpr RecordField fileGroup{"fileGroup", 958, 2, Unsigned};
inline constexpr RecordField lastDobCheck{"lastDobCheck", 960, 1, Unsigned};
inline constexpr RecordField sex{"sex", 961, 1, Unsigned};  // 0 unknown, 1 male, 2 female
inline constexpr RecordField extensionRecord{"extensionRecord", 962, 4, Unsigned};  // in USERSXI.BBS
inline constexpr RecordField messageGroup{"messageGroup", 966, 2, Unsigned};
inline constexpr RecordField attributes3{"attributes3", 968, 1, Bits};
inline constexpr RecordField plainPassword{"plainPassword", 969, 16, Text};
inline constexpr RecordField freeSpace{"freeSpace", 985, 31, Raw};

inline constexpr RecordField kFields[] = {
    name,        location,     organisation,   address1,       address2,      address3,       handle,
    comment,     passwordCrc,  dataPhone,      voicePhone,     lastTime,      lastDate,       attributes1,
    attributes2, flagsA,       flagsB,         flagsC,         flagsD,        credits,        pending,
    messagesPosted, security,  lastRead,       calls,          uploads,       downloads,      uploadsKb,
    downloadsKb, todayKb,      elapsed,        screenLength,   lastPasswordChange, group,     combinedAreas,
    firstDate,   birthDate,    subscriptionDate, screenWidth,  language,      dateFormat,     forwardTo,
    messageArea, fileArea,     defaultProtocol, fileGroup,     lastDobCheck,  sex,            extensionRecord,
    messageGroup, attributes3, plainPassword,  freeSpace,
};

// Each field begins where the one before it ends, and the last ends at
// the record's end: no byte is named twice or left out.
constexpr bool Tiles() {
    int next = 0;
    for (const RecordField& f : kFields) {
        if (f.offset != next || f.size <= 0) return false;
        next = f.end();
    }
    return next == kRecordSize;
}
static_assert(Tiles());
}  // namespace RecordLayout

// The offsets this program reads and writes. The dates are read by their
// characters at their fixed places; their length bytes are not read.
namespace UserRecord {
constexpr int name = RecordLayout::name.offset;
constexpr int location = RecordLayout::location.offset;
constexpr int handle = RecordLayout::handle.offset;
constexpr int passwordCrc = RecordLayout::passwordCrc.offset;
constexpr int dataPhone = RecordLayout::dataPhone.offset;
constexpr int voicePhone = RecordLayout::voicePhone.offset;
constexpr int lastDate = RecordLayout::lastDate.characters();  // MM-DD-YY at 426-433
constexpr int attributes1 = RecordLayout::attributes1.offset;
constexpr int attributes2 = RecordLayout::attributes2.offset;
constexpr int flagsA = RecordLayout::flagsA.offset;
constexpr int flagsB = RecordLayout::flagsB.offset;
constexpr int flagsC = RecordLayout::flagsC.offset;
constexpr int flagsD = RecordLayout::flagsD.offset;
constexpr int credits = RecordLayout::credits.offset;
constexpr int pending = RecordLayout::pending.offset;
constexpr int security = RecordLayout::security.offset;
constexpr int screenLength = RecordLayout::screenLength.offset;
constexpr int group = RecordLayout::group.offset;
constexpr int birthDate = RecordLayout::birthDate.characters();  // MM-DD-YY at 897-904
constexpr int language = RecordLayout::language.offset;
constexpr int lastDobCheck = RecordLayout::lastDobCheck.offset;
}  // namespace UserRecord

// An attribute switch: one bit of attributes1 or attributes2.
struct AttributeSwitch {
    int offset;
    std::uint8_t mask;
    bool operator==(const AttributeSwitch&) const = default;
};

// Flags A-D: four bytes from 436; flag n (1-8) of a letter is bit n - 1.
constexpr std::array<int, 4> kFlagOffsets{UserRecord::flagsA, UserRecord::flagsB, UserRecord::flagsC,
                                          UserRecord::flagsD};
constexpr std::array<std::uint8_t, 8> kBitMasks{1, 2, 4, 8, 16, 32, 64, 128};

constexpr long RecordOffset(long index, int field) { return index * kRecordSize + field; }

// ---- reading a record's bytes (all 1016 of them) ---------------------------------

// A text's characters as stored (code page 437); a length byte larger than
// the field reads as the whole field, so a damaged record never reads past it.
inline std::string_view TextOf(const std::uint8_t* record, const RecordField& f) {
    const int length = std::min<int>(record[f.offset], f.places());
    return {reinterpret_cast<const char*>(record + f.characters()), static_cast<std::size_t>(length)};
}

// A number of `size` bytes (1-4), low byte first; a signed one of that
// width when `isSigned`.
inline long ValueAt(const std::uint8_t* bytes, int size, bool isSigned) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[i];
    if (!isSigned) return static_cast<long>(value);
    const int above = 32 - 8 * size;
    return static_cast<std::int32_t>(value << above) >> above;
}

// The 32-bit numbers every file of the user base keeps low byte first.
inline std::uint32_t Le32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
inline void PutLe32(std::uint32_t v, std::uint8_t* b) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline long NumberOf(const std::uint8_t* record, const RecordField& f) {
    return ValueAt(record + f.offset, f.size, f.encoding == Encoding::Signed);
}

}  // namespace kestrum::userbase
