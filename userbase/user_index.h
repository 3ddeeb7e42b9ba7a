// USERSIDX.BBS, the index a BBS finds a caller's record by: 8 bytes a user
// in USERS.BBS order, the CRC of the name, then of the handle. What the
// CRCs are taken over lives here alone, for the index check now and for a
// rebuild of the index later.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "userbase/user_record.h"

namespace kestrum::userbase {

constexpr long kIndexEntrySize = 8;
// The companions kept in step with USERS.BBS by record number.
constexpr long kLastReadSize = 400;       // LASTREAD.BBS, a user
constexpr long kExtensionRecordSize = 200;  // USERSXI.BBS, a record

// The CRC-32 RemoteAccess stores: reflected 0xEDB88320, start 0xFFFFFFFF,
// no final inversion.
std::uint32_t RaCrc32(std::string_view bytes);

// The two ways a name is upper-cased for the index: ASCII letters only, or
// also the CP437 letters u e a a c ae o n with their accents (81 82 84 86
// 87 91 94 A4 to 9A 90 8E 8F 80 92 99 A5), as some BBSes do. An index
// written by either is sound.
enum class IndexCasing { Ascii, Cp437 };
inline constexpr IndexCasing kIndexCasings[] = {IndexCasing::Ascii, IndexCasing::Cp437};

std::uint8_t IndexUpper(std::uint8_t c, IndexCasing casing);

// The text as the index takes it: leading and trailing spaces removed,
// upper-cased.
std::string IndexForm(std::string_view text, IndexCasing casing);
std::uint32_t IndexCrc(std::string_view text, IndexCasing casing);
// Whether the CRC is the text's under either upper-casing.
bool IndexCrcFits(std::uint32_t crc, std::string_view text);

// A text field of a record as stored: its length byte, capped at the
// field's places, and the bytes after it (zero bytes included: the CRC is
// over them too).
std::string_view StoredText(std::span<const std::uint8_t, kRecordSize> record, const RecordField& field);

struct IndexEntry {
    std::uint32_t nameCrc = 0;
    std::uint32_t handleCrc = 0;
    bool operator==(const IndexEntry&) const = default;
};

IndexEntry DecodeIndexEntry(std::span<const std::uint8_t, kIndexEntrySize> bytes);
void EncodeIndexEntry(const IndexEntry& entry, std::span<std::uint8_t, kIndexEntrySize> bytes);
// The entry a record should have, under one upper-casing.
IndexEntry IndexEntryOf(std::span<const std::uint8_t, kRecordSize> record, IndexCasing casing);

}  // namespace kestrum::userbase
