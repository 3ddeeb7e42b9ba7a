/*
 * Builds the message-area files in memory, one after another, from a single random generator, so
 * adding or removing a draw changes the files made after it. The user file is read first and fixes
 * the number of users; it is patched with extension pointers and written back before the area
 * files are made. Small helpers append little-endian words to byte vectors, and WriteBytes puts
 * each finished vector on disk.
 */
#include "tools/demo/message_areas.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/demo/demo_random.h"
#include "tools/demo/installation.h"
#include "tools/demo/ra_crc.h"
#include "userbase/user_record.h"

namespace kestrum::demo {

namespace {

namespace fs = std::filesystem;
namespace L = userbase::RecordLayout;
constexpr std::size_t kRecord = static_cast<std::size_t>(userbase::kRecordSize);

// Stores the low byte first: 0x01020304 becomes 04 03 02 01. The four bytes must exist already, as
// the indexing checks nothing.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

std::string NameOf(const std::vector<std::uint8_t>& users, std::size_t record) {
    const std::uint8_t* at = users.data() + record * kRecord;
    // The length byte is capped at the field's capacity so that a bad one cannot make the name run
    // into the next field.
    const std::size_t length = std::min<std::size_t>(at[L::name.offset], static_cast<std::size_t>(L::name.places()));
    return std::string(reinterpret_cast<const char*>(at + L::name.characters()), length);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A Squish area's last-read ids, one a user; an area younger than the
// newest users holds fewer entries than there are users.
std::vector<std::uint8_t> SquishArea(DemoRandom& rng, std::size_t users) {
    std::vector<std::uint8_t> bytes;
    // The min keeps the unsigned subtraction from wrapping: with 2 users and a draw of 4 it takes
    // off 2 and leaves no entries.
    const std::size_t entries = users - std::min(users, static_cast<std::size_t>(rng.below(5)));
    for (std::size_t i = 0; i < entries; ++i) Append32(bytes, rng.percent(30) ? 0 : static_cast<std::uint32_t>(rng.below(5000)));
    return bytes;
}

// A JAM area's last-read records of the users who read it, by user id.
std::vector<std::uint8_t> JamArea(DemoRandom& rng, const std::vector<std::uint8_t>& users, std::size_t count) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // A skipped user gets no record at all, so a record's place does not tell its user; the
        // second word does.
        if (!rng.percent(70)) continue;
        const auto last = static_cast<std::uint32_t>(rng.below(3000));
        Append32(bytes, RaCrc32(Lower(NameOf(users, i))));
        Append32(bytes, static_cast<std::uint32_t>(i));
        Append32(bytes, last);
        Append32(bytes, last + static_cast<std::uint32_t>(rng.below(50)));
    }
    return bytes;
}

}  // namespace

MessageAreaPaths WriteMessageAreas(const fs::path& usersBbs, const fs::path& jamDir, std::uint64_t seed) {
    DemoRandom rng(seed ^ 0x5ca1ab1eull);
    std::vector<std::uint8_t> users = ReadAll(usersBbs);
    const std::size_t count = users.size() / kRecord;
    const fs::path folder = usersBbs.parent_path();
    MessageAreaPaths paths;

    std::vector<std::uint8_t> lastRead(count * 400);
    for (std::size_t i = 0; i < lastRead.size(); i += 2) {
        if (rng.percent(20)) lastRead[i] = static_cast<std::uint8_t>(rng.below(256));
    }
    paths.lastRead = folder / "LASTREAD.BBS";
    WriteBytes(paths.lastRead, lastRead);

    // Record 0 stands for "no record"; about half the users have one.
    std::vector<std::uint8_t> extensions(200);
    for (std::size_t i = 0; i < count; ++i) {
        if (!rng.percent(50)) continue;
        const std::size_t at = extensions.size();
        extensions.resize(at + 200);
        Put32(extensions, at, static_cast<std::uint32_t>(i));
        // Starts behind the 4-byte user number, so that stays intact; bytes 4, 11, 18 and so on up
        // to 193 are filled.
        for (std::size_t b = 4; b < 200; b += 7) extensions[at + b] = static_cast<std::uint8_t>(rng.below(256));
        // The number is the offset divided by the record size: the first record added starts at
        // byte 200 and gets number 1.
        Put32(users, i * kRecord + static_cast<std::size_t>(L::extensionRecord.offset), static_cast<std::uint32_t>(at / 200));
    }
    paths.extensions = folder / "USERSXI.BBS";
    WriteBytes(paths.extensions, extensions);
    WriteBytes(usersBbs, users);

    for (const char* area : {"GENERAL.SQL", "SYSOP.SQL"}) {
        paths.squish.push_back(folder / area);
        WriteBytes(paths.squish.back(), SquishArea(rng, count));
    }
    // The JAM folder may not exist yet; the Squish files need no such step, as they go beside the
    // user file just read.
    fs::create_directories(jamDir);
    paths.jamDir = jamDir;
    for (const char* area : {"LOCAL.JLR", "NETMAIL.JLR"}) {
        paths.jam.push_back(jamDir / area);
        WriteBytes(paths.jam.back(), JamArea(rng, users, count));
    }
    return paths;
}

}  // namespace kestrum::demo
