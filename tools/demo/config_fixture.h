// CONFIG.RA as far as a fixture needs it: the version, the product and the
// four directory and name texts; every other byte is zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo/user_fixture.h"

namespace kestrum::demo {

namespace ConfigOffset {
constexpr std::size_t versionMinor = 0;  // two BCD digits: 0x50 is .50
constexpr std::size_t versionMajor = 1;
constexpr std::size_t product = 2;          // 1 RemoteAccess, 3 EleBBS
constexpr std::size_t messageBaseDir = 995;  // string 60
constexpr std::size_t systemDir = 1056;      // string 60
constexpr std::size_t bbsName = 1258;        // string 30
constexpr std::size_t sysopName = 1374;      // string 35
constexpr std::size_t end = 1374 + 36;       // first byte behind the fields
}  // namespace ConfigOffset

struct ConfigFixture {
    std::uint8_t versionMinor = 0x50;
    std::uint8_t versionMajor = 0x02;
    std::uint8_t product = 1;  // RemoteAccess
    std::string messageBaseDir = "C:\\RA\\MSGBASE\\";
    std::string systemDir = "C:\\RA\\";
    std::string bbsName = "The Kestrel's Nest BBS";
    std::string sysopName = "Vic Kestrum";
    // The file's length. A length below ConfigOffset::end cuts the image
    // there, which makes a CONFIG.RA shorter than its fields.
    // The record's real size.
    std::size_t fileSize = 6331;
    std::vector<RawPatch> rawPatches;  // applied before the image is cut
};

// Throws std::length_error when a text does not fit its field.
std::vector<std::uint8_t> EncodeConfig(const ConfigFixture& config);

}  // namespace kestrum::demo
