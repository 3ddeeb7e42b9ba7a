// The CRC-32 that RemoteAccess stores for passwords and in USERSIDX.BBS:
// reflected polynomial 0xEDB88320, start 0xFFFFFFFF and no final inversion
// (so the complement of the familiar zlib value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::demo {

std::uint32_t RaCrc32(std::string_view bytes);

// ASCII a-z to A-Z; every other byte, accented letters included, unchanged.
std::string UpperAscii(std::string_view text);

// What RemoteAccess keeps for a password: the CRC of the upper-cased text.
std::uint32_t UpperCrc(std::string_view text);

// What USERSIDX.BBS keeps for a name or a handle: the CRC of the text
// upper-cased with its leading and trailing spaces removed, as a BBS
// computes it at log-on (a handle of spaces is the CRC of nothing).
std::uint32_t IndexCrc(std::string_view text);

}  // namespace kestrum::demo
