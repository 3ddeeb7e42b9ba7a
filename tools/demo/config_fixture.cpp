/*
 * Fills a buffer with room for the fields and patches, then cuts it to the requested length as the
 * last step.
 */
#include "tools/demo/config_fixture.h"

#include <algorithm>

#include "tools/demo/record_bytes.h"

namespace kestrum::demo {

std::vector<std::uint8_t> EncodeConfig(const ConfigFixture& config) {
    // With fileSize 1300 the buffer still has 1410 bytes, so sysopName at 1374 has its place until
    // the cut.
    std::size_t full = std::max(config.fileSize, ConfigOffset::end);
    for (const RawPatch& patch : config.rawPatches) {
        full = std::max(full, patch.offset + patch.bytes.size());
    }
    std::vector<std::uint8_t> image(full, 0);
    std::span<std::uint8_t> out(image);
    namespace O = ConfigOffset;
    PutU8(out, O::versionMinor, config.versionMinor);
    PutU8(out, O::versionMajor, config.versionMajor);
    PutU8(out, O::product, config.product);
    PutText(out, O::messageBaseDir, 60, config.messageBaseDir, "messageBaseDir");
    PutText(out, O::systemDir, 60, config.systemDir, "systemDir");
    PutText(out, O::bbsName, 30, config.bbsName, "bbsName");
    PutText(out, O::sysopName, 35, config.sysopName, "sysopName");
    // Patches follow the fields so that they overwrite them; where two overlap, the later one
    // wins.
    for (const RawPatch& patch : config.rawPatches) PutBytes(out, patch.offset, patch.bytes);
    image.resize(config.fileSize);
    return image;
}

}  // namespace kestrum::demo
