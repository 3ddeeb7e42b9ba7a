#include "console/ui/screen_library.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "lib/fatal.h"

namespace kestrum::console {

namespace {

// KESTRUM.OVR of the current directory, else the one beside the program
// (a build tree), else the installed one in the share folder: beside the
// program's bin folder wherever the installation was put, then where the
// build was configured to install it. An installed copy works from any
// directory.
std::string LibraryName(Kestrum& k) {
    const std::string local = "KESTRUM.OVR";
    const std::string here = k.paths.map(local).hostPath;
    if (::access(here.c_str(), F_OK) == 0 || k.programDir.empty()) return local;
    std::vector<std::string> candidates{k.programDir + "/KESTRUM.OVR"};
#ifdef KESTRUM_SHARE_FROM_BIN
    candidates.push_back(k.programDir + "/" KESTRUM_SHARE_FROM_BIN "/KESTRUM.OVR");
#endif
#ifdef KESTRUM_SHARE_DIR
    candidates.push_back(KESTRUM_SHARE_DIR "/KESTRUM.OVR");
#endif
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), F_OK) == 0) return candidate;
    }
    return local;
}

}  // namespace

void SHOWSCREEN(Kestrum& k, int index) {
    k.con.SETAREA(Area::Screen);
    lib::Handle h = 0;
    lib::FileError err = 0;
    k.files.FOPEN(LibraryName(k), 0, h, err);
    lib::Check(k, err);
    k.files.FSEEK(h, index * kImageBytes, 0, err);
    lib::Check(k, err);
    for (int offset = 0; offset < kImageBytesDrawn; ++offset) {
        std::int16_t byte = 0;
        k.files.FGETCHR(h, byte, err);
        lib::Check(k, err);
        k.con.POKEB(static_cast<std::uint16_t>(offset), byte);
    }
    k.files.fflush(h, err);
    lib::Check(k, err);
    k.files.FCLOSE(h, err);
    lib::Check(k, err);
}

}  // namespace kestrum::console
