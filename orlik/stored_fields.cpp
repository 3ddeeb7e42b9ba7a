/*
 * Reads and writes numbers and texts inside a record's bytes. Offsets are not checked against the
 * span, so the caller must pass a record that holds the whole field.
 */
#include "orlik/stored_fields.h"

#include <algorithm>

namespace kestrum::orlik {

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The low byte comes first: 34 12 in hex gives 1234.
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t LongAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Each byte is widened before its shift, because a top byte of 80 hex or more shifted by 24
    // would not fit a signed int.
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::string TextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t places) {
    const std::size_t length = std::min<std::size_t>(bytes[offset], places);
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset + 1), length);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutLong(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t places, std::string_view text) {
    // The length must fit one byte, so places may be at most 255.
    const std::size_t length = std::min(places, text.size());
    bytes[offset] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
    // Clears what a longer old text left behind: "AB" in 5 places is stored as 2, A, B, 0, 0, 0.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length), places - length, std::uint8_t{0});
}

}  // namespace kestrum::orlik
