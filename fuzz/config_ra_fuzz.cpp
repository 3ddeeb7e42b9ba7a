// CONFIG.RA of any content: ReadConfig reads its three texts and the version
// without failing (a short file reads as zeros), and what it keeps matches
// the bytes at the offsets.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "fuzz/scratch_files.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace {

using kestrum::fuzz::Require;

struct ConfigBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t at(std::size_t offset) const { return offset < size ? data[offset] : 0; }
    // A length byte, then that many bytes; zero bytes add nothing.
    std::string field(std::size_t offset) const {
        std::string out;
        for (std::size_t i = 1; i <= at(offset); ++i) {
            if (at(offset + i) != 0) out.push_back(static_cast<char>(at(offset + i)));
        }
        return out;
    }
};

const std::string& DriveC() {
    static const std::string drive = [] {
        const std::string d = kestrum::fuzz::ScratchFolder() + "/c";
        std::filesystem::create_directories(d + "/RA");
        return d;
    }();
    return drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrum::fuzz::RewriteFile(DriveC() + "/RA/CONFIG.RA", data, size);
    kestrum::testkit::HeadlessContext ctx("", {"KESTRUM_DRIVE_C=" + DriveC()});
    ctx.k.ra.configPath = "C:\\RA\\CONFIG.RA";
    try {
        kestrum::app::ReadConfig(ctx.k);
    } catch (const kestrum::host::ProgramEnd&) {
        Require(false, "a CONFIG.RA that exists is read whatever it holds");
    }

    const ConfigBytes config{data, size};
    std::string userBase = config.field(995);
    if (userBase.empty() || userBase.back() != '\\') userBase.push_back('\\');
    Require(ctx.k.ra.userBase == userBase, "the user-base directory is the text at 995, kept whole");
    Require(ctx.k.ra.bbsName == config.field(1258).substr(0, 80), "the BBS name is the text at 1258, cut to 80");
    Require(ctx.k.ra.sysopName == config.field(1374).substr(0, 80), "the sysop's name is the text at 1374, cut to 80");
    Require(ctx.k.ra.version == kestrum::app::VersionText(config.at(0), config.at(1)),
            "the version comes from bytes 0 and 1");
    return 0;
}
