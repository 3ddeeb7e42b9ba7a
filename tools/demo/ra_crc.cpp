/*
 * Computes the checksums bit by bit without a table, and prepares texts by upper-casing and
 * trimming before they are fed in.
 */
#include "tools/demo/ra_crc.h"

namespace kestrum::demo {

std::uint32_t RaCrc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // The low bit is tested before the shift drops it; if it was set, the polynomial is
            // mixed in.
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

std::uint32_t IndexCrc(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Empty text and text of spaces end here, as there is no first character to cut from.
    if (first == std::string_view::npos) return RaCrc32("");
    const std::size_t last = text.find_last_not_of(' ');
    return UpperCrc(text.substr(first, last - first + 1));
}

}  // namespace kestrum::demo
