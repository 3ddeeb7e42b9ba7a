// USERON.BBS of any content: ReadCallersOnline takes a file of whole
// records, no more than a line's number can count, and gives each record
// with a name as a caller on its line; any other file it refuses in words
// that name it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch_files.h"
#include "tests/testkit/testkit.h"
#include "userbase/callers_online.h"

namespace {

using kestrum::fuzz::Require;
namespace userbase = kestrum::userbase;

// Made on the first call and reused by later inputs. The RA folder has to exist before RewriteFile
// puts a file in it.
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
    kestrum::fuzz::RewriteFile(DriveC() + "/RA/USERON.BBS", data, size);
    kestrum::testkit::HeadlessContext ctx("", {"KESTRUM_DRIVE_C=" + DriveC()});
    // KESTRUM_DRIVE_C maps C: to the scratch folder, so this path names the file just written.
    ctx.k.ra.useronPath = "C:\\RA\\USERON.BBS";
    const userbase::CallersOnline online = userbase::ReadCallersOnline(ctx.k);

    const std::size_t record = userbase::kUseronRecordSize;
    // An empty file counts as whole: it has no part record, and must be read as no callers.
    const bool whole = size % record == 0 && size / record <= static_cast<std::size_t>(userbase::kMaxLines);
    if (!whole) {
        Require(!online.readable(), "a file of part records, or of more than 255, is refused");
        // Searching with rfind from position 0 matches only at the start, so the message must
        // begin with the path as the program knows it, followed by a space.
        Require(online.problem.rfind("C:\\RA\\USERON.BBS ", 0) == 0, "the refusal names the file");
        Require(online.callers.empty(), "a refused file gives no callers");
        return 0;
    }
    Require(online.readable(), "whole records up to 255 are read: " + online.problem);
    std::vector<userbase::CallerOnline> expected;
    for (std::size_t at = 0; at < size; at += record) {
        // Byte 0 of a record is the name's length. A value of 200 is taken as 35, so the name is
        // bytes 1 to 35.
        const std::size_t length = std::min<std::size_t>(data[at], 35);
        // Nameless records leave no gap: if only the second record has a name, it is expected at
        // index 0, with its line still taken from its own byte 72.
        if (length == 0) continue;
        expected.push_back({data[at + 72], std::string(reinterpret_cast<const char*>(data + at + 1), length)});
    }
    // Checked before the loop, since Require aborts on a mismatch and so keeps the indexing below
    // within both lists.
    Require(online.callers.size() == expected.size(), "each record with a name is a caller");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Require(online.callers[i].line == expected[i].line, "a caller's line is byte 72 of the record");
        Require(online.callers[i].name == expected[i].name, "a caller's name is the text at 0, cut to 35");
    }
    return 0;
}
