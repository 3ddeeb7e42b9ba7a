// USERS.BBS of any content: every whole record's name and handle come out
// of ShowName as the bytes say, a 16-bit field reads and writes back in
// place, and no byte but the written ones changes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch_files.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace {

using kestrum::fuzz::Require;
namespace userbase = kestrum::userbase;

// Enough records to cross the read-ahead more than once.
constexpr long kRecordsVisited = 12;

// The static initialiser makes the folder tree on the first call, and later inputs reuse it.
const std::string& DriveC() {
    static const std::string drive = [] {
        const std::string d = kestrum::fuzz::ScratchFolder() + "/c";
        std::filesystem::create_directories(d + "/RA/MSGBASE");
        return d;
    }();
    return drive;
}

// The length-prefixed text at `offset` as ShowName leaves it: zero bytes
// dropped, at most 80 kept, padded to 24.
std::string ShownText(const std::vector<std::uint8_t>& file, long offset) {
    // Bytes past the end count as 0, so a length that runs beyond the file needs no special case.
    // Only the upper end is checked: offsets must not be negative.
    auto at = [&](long o) { return o < static_cast<long>(file.size()) ? file[static_cast<std::size_t>(o)] : 0; };
    std::string text;
    // The length counts zero bytes, but the limit of 80 counts only kept ones: length 3 over 'A',
    // 0, 'B' gives "AB" and then 22 spaces.
    for (long i = 1; i <= at(offset); ++i) {
        if (at(offset + i) != 0 && text.size() < 80) text.push_back(static_cast<char>(at(offset + i)));
    }
    if (text.size() < 24) text.append(24 - text.size(), ' ');
    return text;
}

// `expected` mirrors the file and takes the same writes, so the caller can compare it with the
// disk afterwards.
void VisitRecords(kestrum::Kestrum& k, const userbase::UserFile& file, std::vector<std::uint8_t>& expected) {
    const long count = userbase::UserCount(k, file);
    // The division drops a partial record at the end, so an input shorter than one record must
    // count as none.
    Require(count == static_cast<long>(expected.size()) / userbase::kRecordSize, "whole records are counted");
    for (long i = 0; i < std::min(count, kRecordsVisited); ++i) {
        k.silentNames = false;
        k.con.MOVETO(23, 8);
        const long name = userbase::RecordOffset(i, userbase::UserRecord::name);
        Require(userbase::ShowName(k, file, name) == ShownText(expected, name), "ShowName gives the record's name");
        Require(k.con.attribute() == 14, "ShowName leaves yellow on black");

        const long handle = userbase::RecordOffset(i, userbase::UserRecord::handle);
        k.silentNames = true;
        Require(userbase::ShowName(k, file, handle) == ShownText(expected, handle),
                "a silent ShowName reads at the caller's offset");

        const long security = userbase::RecordOffset(i, userbase::UserRecord::security);
        const auto low = static_cast<std::size_t>(security);
        const std::uint16_t before = userbase::ReadWord(k, file, security);
        // The index stays below the count of whole records, so low + 1 is within the vector. Bytes
        // 0x34, 0x12 must read as 0x1234.
        Require(before == expected[low] + 256 * expected[low + 1], "a 16-bit field is low byte first");
        // Adding 1 gives a different value whatever was there, so a lost write shows: 0x00FF
        // becomes 0x0100, changing both bytes, and 0xFFFF wraps to 0.
        const auto after = static_cast<std::uint16_t>(before + 1);
        userbase::WriteWord(k, file, security, after);
        expected[low] = static_cast<std::uint8_t>(after & 0xFF);
        expected[low + 1] = static_cast<std::uint8_t>(after >> 8);
        Require(userbase::ReadByte(k, file, security + 1) == expected[low + 1], "a read after a write sees the write");
    }
    // Runs even when there are no whole records; for an empty input the offset is 3.
    k.silentNames = true;
    Require(userbase::ShowName(k, file, static_cast<long>(expected.size()) + 3) == std::string(24, ' '),
            "a text past the end reads as empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = DriveC() + "/RA/MSGBASE/USERS.BBS";
    // Written afresh for each input, because the run before may have changed its records.
    kestrum::fuzz::RewriteFile(path, data, size);
    std::vector<std::uint8_t> expected(data, data + size);
    kestrum::testkit::HeadlessContext ctx("", {"KESTRUM_DRIVE_C=" + DriveC()});
    ctx.k.ra.userBase = "C:\\RA\\MSGBASE\\";
    try {
        userbase::UserFile file = userbase::OpenUserFile(ctx.k, 2);
        VisitRecords(ctx.k, file, expected);
        userbase::CloseUserFile(ctx.k, file);
    } catch (const kestrum::host::ProgramEnd& end) {
        Require(false, "a readable USERS.BBS never fails: " + end.reason);
    }
    // Read back only after the close. The string comparison covers the length too, so the file may
    // neither grow nor shrink.
    const std::string onDisk = kestrum::testkit::ReadBytes(path);
    Require(onDisk == std::string(expected.begin(), expected.end()), "only the written bytes change");
    return 0;
}
