#pragma once
// Just enough UTF-8 for the screen sources: decode one code point, encode one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::screenc {

struct DecodedCodePoint {
    char32_t value;
    std::size_t length;  // bytes used
};

// Decodes the code point that starts at text[pos]; nullopt for a malformed or
// overlong sequence.
std::optional<DecodedCodePoint> DecodeUtf8(std::string_view text, std::size_t pos);

std::string EncodeUtf8(char32_t value);

}  // namespace kestrum::screenc
