// KESTRUM.OVR of any content and length: SHOWSCREEN draws each of the 13
// images from its bytes (zeros past the end of a short file) and leaves the
// 99 trailing bytes of the screen, the cursor and the colour alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/ui/screen_library.h"
#include "fuzz/scratch_files.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace {

using kestrum::fuzz::Require;
namespace console = kestrum::console;

constexpr int kImages = 13;
constexpr std::uint8_t kUntouched = 0xA7;

void CheckImage(kestrum::Kestrum& k, int index, const std::uint8_t* data, std::size_t size) {
    for (int offset = console::kImageBytesDrawn; offset < console::kImageBytes; ++offset) {
        k.con.POKEB(static_cast<std::uint16_t>(offset), kUntouched);
    }
    k.con.SETCOLOR(3, 1);
    k.con.MOVETO(24, 79);
    console::SHOWSCREEN(k, index);
    const std::uint8_t* screen = k.con.screen();
    for (int offset = 0; offset < console::kImageBytes; ++offset) {
        const std::size_t at = static_cast<std::size_t>(index) * console::kImageBytes + static_cast<std::size_t>(offset);
        const std::uint8_t want = offset >= console::kImageBytesDrawn ? kUntouched : at < size ? data[at] : 0;
        Require(screen[offset] == want, "each drawn byte is the image's, the rest is left");
    }
    Require(k.con.attribute() == 3 + 16 * 1, "SHOWSCREEN keeps the colour");
    Require(k.con.row() == 24 && k.con.col() == 79, "SHOWSCREEN keeps the cursor");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The library is looked for in the current directory first.
    kestrum::testkit::ScopedCwd cwd(kestrum::fuzz::ScratchFolder());
    kestrum::fuzz::RewriteFile("KESTRUM.OVR", data, size);
    kestrum::testkit::HeadlessContext ctx;
    // Up to the image the file ends in (wholly past the end when the file
    // ends on an image's edge): every image after it reads as that one does,
    // with one system read per byte, and would only slow the run.
    const int imagesShown = std::min(kImages, static_cast<int>(size / console::kImageBytes) + 1);
    try {
        for (int index = 0; index < imagesShown; ++index) CheckImage(ctx.k, index, data, size);
    } catch (const kestrum::host::ProgramEnd& end) {
        Require(false, "a readable KESTRUM.OVR never fails: " + end.reason);
    }
    return 0;
}
