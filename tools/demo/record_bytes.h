// Little-endian numbers and length-prefixed texts written into a byte
// buffer at fixed offsets, the way RemoteAccess lays out its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrum::demo {

void PutU8(std::span<std::uint8_t> buffer, std::size_t offset, std::uint8_t value);
void PutU16(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t value);
void PutU32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value);

// A text field of `capacity` characters: the length byte, then the
// characters; the places behind the text are zero. A text longer than the
// field throws std::length_error naming `field`, so a fixture never ends up
// holding something other than what its author wrote.
void PutText(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t capacity,
             std::string_view text, std::string_view field);

// Raw bytes at an offset, for records that a sound writer would never make.
void PutBytes(std::span<std::uint8_t> buffer, std::size_t offset,
              std::span<const std::uint8_t> bytes);

}  // namespace kestrum::demo
