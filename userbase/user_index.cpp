/*
 * Turns a user's stored name and handle into the pair of CRCs the index keeps, and tests a given
 * CRC against a text. A field passes through StoredText, which caps its length, IndexForm, which
 * trims and upper-cases it, and RaCrc32. The casing is handed down that path because one name can
 * give two different CRCs. No state is kept beyond a constant table built at compile time.
 */
#include "userbase/user_index.h"

#include <array>

namespace kestrum::userbase {

namespace {

constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Entry n is byte n after eight right shifts, the polynomial xored in whenever a 1 falls
        // out: 128 shifts down to 1 in seven steps, and the eighth gives 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = CrcTable();


}  // namespace

std::uint32_t RaCrc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
    return crc;
}

std::uint8_t IndexUpper(std::uint8_t c, IndexCasing casing) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    if (casing == IndexCasing::Ascii) return c;
    switch (c) {
        case 0x81: return 0x9A;  // ü
        case 0x82: return 0x90;  // é
        case 0x84: return 0x8E;  // ä
        case 0x86: return 0x8F;  // å
        case 0x87: return 0x80;  // ç
        case 0x91: return 0x92;  // æ
        case 0x94: return 0x99;  // ö
        case 0xA4: return 0xA5;  // ñ
        default: return c;
    }
}

std::string IndexForm(std::string_view text, IndexCasing casing) {
    const std::size_t first = text.find_first_not_of(' ');
    // An empty or all-space text must end here, as substr would throw on npos; its CRC is then the
    // bare start value.
    if (first == std::string_view::npos) return "";
    const std::size_t last = text.find_last_not_of(' ');
    std::string form(text.substr(first, last - first + 1));
    for (char& c : form) c = static_cast<char>(IndexUpper(static_cast<std::uint8_t>(c), casing));
    return form;
}

std::uint32_t IndexCrc(std::string_view text, IndexCasing casing) { return RaCrc32(IndexForm(text, casing)); }

bool IndexCrcFits(std::uint32_t crc, std::string_view text) {
    for (const IndexCasing casing : kIndexCasings) {
        if (IndexCrc(text, casing) == crc) return true;
    }
    return false;
}

std::string_view StoredText(std::span<const std::uint8_t, kRecordSize> record, const RecordField& field) {
    // The view returned points into the record's own bytes, so it lasts no longer than they do.
    const auto length = std::min<int>(record[static_cast<std::size_t>(field.offset)], field.places());
    return {reinterpret_cast<const char*>(record.data()) + field.characters(), static_cast<std::size_t>(length)};
}

IndexEntry DecodeIndexEntry(std::span<const std::uint8_t, kIndexEntrySize> bytes) {
    return {Le32(bytes.data()), Le32(bytes.data() + 4)};
}

void EncodeIndexEntry(const IndexEntry& entry, std::span<std::uint8_t, kIndexEntrySize> bytes) {
    PutLe32(entry.nameCrc, bytes.data());
    PutLe32(entry.handleCrc, bytes.data() + 4);
}

IndexEntry IndexEntryOf(std::span<const std::uint8_t, kRecordSize> record, IndexCasing casing) {
    return {IndexCrc(StoredText(record, RecordLayout::name), casing),
            IndexCrc(StoredText(record, RecordLayout::handle), casing)};
}

}  // namespace kestrum::userbase
