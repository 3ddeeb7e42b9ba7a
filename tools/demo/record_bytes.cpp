/*
 * Writes numbers, text and raw bytes into a record buffer at given offsets, numbers with the low
 * byte first. Each writer checks that its whole field fits before it stores anything, so a throw
 * leaves the buffer as it was.
 */
#include "tools/demo/record_bytes.h"

#include <stdexcept>
#include <string>

namespace kestrum::demo {

namespace {

void RequireRoom(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t size) {
    // The subtraction cannot wrap once the first test has passed, whereas offset + size could.
    // With a buffer of 10, offset 8 and size 4, only 2 bytes remain and it throws.
    if (offset > buffer.size() || size > buffer.size() - offset) {
        throw std::out_of_range("write of " + std::to_string(size) + " bytes at offset " +
                                std::to_string(offset) + " runs past a buffer of " +
                                std::to_string(buffer.size()));
    }
}

}  // namespace

void PutU8(std::span<std::uint8_t> buffer, std::size_t offset, std::uint8_t value) {
    RequireRoom(buffer, offset, 1);
    buffer[offset] = value;
}

void PutU16(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t value) {
    RequireRoom(buffer, offset, 2);
    buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
    buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value) {
    RequireRoom(buffer, offset, 4);
    // 0x12345678 is stored as 78 56 34 12.
    for (std::size_t i = 0; i < 4; ++i) {
        buffer[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// Stores a length byte and then exactly `capacity` bytes, with zeros past the text so that nothing
// of an earlier, longer value remains: KIM with capacity 5 gives 03 4B 49 4D 00 00. Text that is
// too long is not cut but throws, and `field` serves only to name it in the message.
void PutText(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t capacity,
             std::string_view text, std::string_view field) {
    if (text.size() > capacity) {
        throw std::length_error(std::string(field) + " holds at most " +
                                std::to_string(capacity) + " characters, got " +
                                std::to_string(text.size()) + ": \"" + std::string(text) +
                                "\"");
    }
    RequireRoom(buffer, offset, capacity + 1);
    buffer[offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < capacity; ++i) {
        buffer[offset + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    }
}

void PutBytes(std::span<std::uint8_t> buffer, std::size_t offset,
              std::span<const std::uint8_t> bytes) {
    RequireRoom(buffer, offset, bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) buffer[offset + i] = bytes[i];
}

}  // namespace kestrum::demo
