#include "tools/demo/config_fixture.h"

#include <algorithm>

#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

std::vector<std::uint8_t> encodeConfig(const ConfigFixture& config) {
    std::size_t full = std::max(config.fileSize, ConfigOffset::end);
    for (const RawPatch& patch : config.rawPatches) {
        full = std::max(full, patch.offset + patch.bytes.size());
    }
    std::vector<std::uint8_t> image(full, 0);
    std::span<std::uint8_t> out(image);
    namespace O = ConfigOffset;
    putU8(out, O::versionMinor, config.versionMinor);
    putU8(out, O::versionMajor, config.versionMajor);
    putText(out, O::messageBaseDir, 60, config.messageBaseDir, "messageBaseDir");
    putText(out, O::systemDir, 60, config.systemDir, "systemDir");
    putText(out, O::bbsName, 30, config.bbsName, "bbsName");
    putText(out, O::sysopName, 35, config.sysopName, "sysopName");
    for (const RawPatch& patch : config.rawPatches) putBytes(out, patch.offset, patch.bytes);
    image.resize(config.fileSize);
    return image;
}

}  // namespace kestrum::demo
