/*
 * Computes the CRC bit by bit, without a table; UpperCrc folds a copy of the text first, so
 * spellings that differ only in ASCII case share one value.
 */
#include "tools/demo/ra_crc.h"

namespace kestrum::demo {

std::uint32_t RaCrc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // Where char is signed, 0x82 would widen to 0xFFFFFF82 without the cast and disturb the
        // upper 24 bits.
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::uint32_t UpperCrc(std::string_view text) { return RaCrc32(UpperAscii(text)); }

}  // namespace kestrum::demo
