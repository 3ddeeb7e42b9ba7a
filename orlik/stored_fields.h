// Fields of RemoteAccess's records as they lie in the bytes: little-endian
// numbers and length-prefixed texts (a length byte, then the places). A
// length byte larger than its field is read as the whole field, so a
// damaged record never reads past its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrum::orlik {

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint32_t LongAt(std::span<const std::uint8_t> bytes, std::size_t offset);
// The characters as stored (code page 437) of the text with `places`
// places at `offset`.
std::string TextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t places);

void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void PutLong(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);
// The length byte and the characters (cut to `places`); the places behind
// them are zeroed.
void PutText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t places, std::string_view text);

}  // namespace kestrum::orlik
