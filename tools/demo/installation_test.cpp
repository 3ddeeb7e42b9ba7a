/*
 * Runs WriteInstallation into a scratch folder, reads the resulting files back as raw bytes and
 * checks them at literal offsets and sizes. The cases are a default installation, a given user
 * list, message-area files, a message base outside the system folder, and the mapping of DOS paths
 * to host paths. Files are also checked against one another: index against users, call total
 * against users, pointers against extension records. Options are set before each write, and the
 * returned paths say where to read.
 */
#include "tools/demo/installation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/demo/ra_crc.h"
#include "tools/demo/test_folder.h"

namespace kestrum::demo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened comes back as an empty vector with no error, so a missing file
// shows up as a wrong size.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a length-prefixed text: the byte at `offset` is the length and the characters start one
// byte later, so 3 'A' 'b' 'c' gives "Abc". The caller must see to it that the whole text lies
// inside the image.
std::string TextAt(const Bytes& image, std::size_t offset) {
    return std::string(image.begin() + static_cast<long>(offset) + 1,
                       image.begin() + static_cast<long>(offset) + 1 + image[offset]);
}

using InstallationTest = testing::FolderTest;

TEST_F(InstallationTest, WritesTheWholeInstallation) {
    InstallationOptions options;
    options.usageCfgDir = root_ / "run";
    const InstallationPaths paths = WriteInstallation(root_ / "C", options);

    EXPECT_EQ(paths.configRa, root_ / "C" / "RA" / "CONFIG.RA");
    EXPECT_EQ(paths.usersBbs, root_ / "C" / "RA" / "MSGBASE" / "USERS.BBS");

    const Bytes config = ReadAll(paths.configRa);
    ASSERT_GE(config.size(), 1411u);
    EXPECT_EQ(config[0], 0x50);
    EXPECT_EQ(config[1], 0x02);
    EXPECT_EQ(TextAt(config, 995), "C:\\RA\\MSGBASE\\");

    const Bytes users = ReadAll(paths.usersBbs);
    EXPECT_EQ(users.size(), 300 * kUserRecordSize);
    EXPECT_EQ(paths.users.users.size(), 300u);
    EXPECT_FALSE(paths.users.plantings.empty());
    EXPECT_EQ(TextAt(users, 0), TextAt(config, 1374)) << "the sysop is user 0";

    const Bytes index = ReadAll(paths.usersIdx);
    ASSERT_EQ(index.size(), 300 * 8u);
    // An index entry takes 8 bytes: the CRC of the name, then that of the handle. User 5's entry
    // therefore starts at byte 40, and its record at 5 * 1016 = 5080.
    const std::uint32_t nameCrc = IndexCrc(TextAt(users, 5 * 1016));
    EXPECT_EQ(index[5 * 8] | index[5 * 8 + 1] << 8 | index[5 * 8 + 2] << 16 |
                  static_cast<std::uint32_t>(index[5 * 8 + 3]) << 24,
              nameCrc);

    const Bytes sysInfo = ReadAll(paths.sysInfo);
    ASSERT_EQ(sysInfo.size(), 168u);
    std::uint64_t usersCalls = 0;
    for (std::size_t r = 0; r < 300; ++r) {
        const std::size_t at = r * kUserRecordSize + 456;
        // The cast of the top byte makes the whole value unsigned; as a plain int, one with its
        // top bit set would be negative and would be sign-extended when added to the 64-bit sum.
        usersCalls += users[at] | users[at + 1] << 8 | users[at + 2] << 16 | static_cast<std::uint32_t>(users[at + 3]) << 24;
    }
    const std::uint32_t total =
        sysInfo[0] | sysInfo[1] << 8 | sysInfo[2] << 16 | static_cast<std::uint32_t>(sysInfo[3]) << 24;
    EXPECT_GT(total, usersCalls) << "users since purged called too";
    // The total may exceed the users' own calls by less than a tenth: for a sum of 1000, 1001 to
    // 1099 pass.
    EXPECT_LT(total, usersCalls + usersCalls / 10);
    const Bytes lastCall = ReadAll(paths.lastCall);
    EXPECT_EQ(lastCall.size(), 12 * 118u) << "a dozen of today's callers";
    // The twelfth record starts at 11 * 118 = 1298, and its name follows the one-byte line number,
    // at 1299.
    EXPECT_EQ(TextAt(sysInfo, 4), TextAt(lastCall, 11 * 118 + 1)) << "the last caller is the day's last";

    ASSERT_EQ(paths.timeLogs.size(), 2u);
    EXPECT_EQ(paths.timeLogs[1], root_ / "C" / "RA" / "NODE2" / "TIMELOG.BBS");
    for (const fs::path& log : paths.timeLogs) EXPECT_EQ(fs::file_size(log), 71u);

    ASSERT_TRUE(paths.usageCfg);
    const Bytes usage = ReadAll(*paths.usageCfg);
    EXPECT_EQ(std::string(usage.begin(), usage.end()), "C:\\RA\\NODE1\r\nC:\\RA\\NODE2\r\n");
}

TEST_F(InstallationTest, GivenUsersAndNoUsageCfg) {
    InstallationOptions options;
    UserFixture only;
    only.name = "Kim Ng";
    options.users = std::vector<UserFixture>{only};
    options.nodeCount = 3;
    const InstallationPaths paths = WriteInstallation(root_, options);

    const Bytes users = ReadAll(paths.usersBbs);
    ASSERT_EQ(users.size(), kUserRecordSize);
    EXPECT_EQ(TextAt(users, 0), "Kim Ng");
    EXPECT_EQ(paths.nodeDosDirs.back(), "C:\\RA\\NODE3");
    EXPECT_FALSE(paths.usageCfg);
    EXPECT_FALSE(fs::exists(root_ / "USAGE.CFG"));

    // An empty list still counts as given: the result is a user file of zero bytes, not the
    // default set of users.
    options.users = std::vector<UserFixture>{};
    EXPECT_EQ(fs::file_size(WriteInstallation(root_, options).usersBbs), 0u);
}

// What a pack relies on: every file's size fits the users, every user's
// extension pointer is its own, and a JAM record's CRC is of its user's
// lower-cased name.
TEST_F(InstallationTest, MessageAreasCountUsersByRecordNumber) {
    InstallationOptions options;
    options.userCount = 120;
    options.deletedPercent = 25;
    options.messageAreas = true;
    const InstallationPaths paths = WriteInstallation(root_ / "C", options);
    ASSERT_TRUE(paths.messageAreas);
    const MessageAreaPaths& areas = *paths.messageAreas;
    const Bytes users = ReadAll(paths.usersBbs);
    const std::size_t count = users.size() / kUserRecordSize;
    long deleted = 0;
    for (std::size_t i = 0; i < count; ++i) deleted += users[i * kUserRecordSize + 434] & 1 ? 1 : 0;
    // The bound is half of the share asked for, which leaves slack: of 120 users a quarter is 30,
    // and 16 already pass.
    EXPECT_GT(deleted, static_cast<long>(count) / 8) << "a quarter asked for";

    EXPECT_EQ(fs::file_size(areas.lastRead), count * 400);
    const Bytes extensions = ReadAll(areas.extensions);
    ASSERT_EQ(extensions.size() % 200, 0u);
    // One counter for each 200-byte extension record, indexed by the pointer found in the user
    // record; a count of two means that two users share a record.
    std::vector<int> owners(extensions.size() / 200, 0);
    long pointing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes::const_iterator at = users.begin() + static_cast<long>(i * kUserRecordSize + 962);
        const std::uint32_t p = at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
        if (p == 0) continue;
        ++pointing;
        ASSERT_LT(p, owners.size());
        EXPECT_EQ(++owners[p], 1) << "record " << p << " shared";
        // Only the low byte of the owner's number is compared, which still tells the users apart
        // as there are fewer than 256 of them.
        EXPECT_EQ(extensions[p * 200], i & 0xff) << "each extension record names its user";
    }
    EXPECT_GT(pointing, 0);
    ASSERT_EQ(areas.squish.size(), 2u);
    for (const fs::path& sql : areas.squish) {
        EXPECT_EQ(fs::file_size(sql) % 4, 0u);
        EXPECT_LE(fs::file_size(sql), count * 4);
        EXPECT_EQ(sql.parent_path(), paths.usersBbs.parent_path());
    }
    ASSERT_EQ(areas.jam.size(), 2u);
    for (const fs::path& jlr : areas.jam) {
        const Bytes records = ReadAll(jlr);
        ASSERT_EQ(records.size() % 16, 0u);
        ASSERT_FALSE(records.empty());
        for (std::size_t at = 0; at < records.size(); at += 16) {
            const auto word = [&](std::size_t o) {
                return records[at + o] | records[at + o + 1] << 8 | records[at + o + 2] << 16 |
                       static_cast<std::uint32_t>(records[at + o + 3]) << 24;
            };
            const std::uint32_t user = word(4);
            ASSERT_LT(user, count);
            std::string name = TextAt(users, user * kUserRecordSize);
            // std::tolower is undefined for negative values other than EOF, so a character above
            // 127 must pass through unsigned char first.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(word(0), RaCrc32(name));
        }
    }
}

TEST_F(InstallationTest, UserBaseGoesWhereTheConfigSays) {
    InstallationOptions options;
    options.config.systemDir = "C:\\BBS";
    // Forward slashes, a lower-case drive letter and a trailing separator are accepted, but the
    // case of the folder names is kept, so the base lands in bbs/users and not under BBS on a
    // case-sensitive host.
    options.config.messageBaseDir = "c:/bbs/users/";
    options.userCount = 10;
    const InstallationPaths paths = WriteInstallation(root_, options);
    EXPECT_TRUE(fs::exists(root_ / "BBS" / "CONFIG.RA"));
    EXPECT_TRUE(fs::exists(root_ / "bbs" / "users" / "USERS.BBS"));
    EXPECT_EQ(paths.nodeDosDirs.front(), "C:\\BBS\\NODE1");

    options.config.messageBaseDir = "D:\\USERS\\";
    EXPECT_THROW(WriteInstallation(root_, options), std::invalid_argument);
}

TEST(HostPathOnDriveC, MapsComponentsUnderTheRoot) {
    const fs::path root = "/x";
    EXPECT_EQ(HostPathOnDriveC(root, "C:\\RA\\MSGBASE\\"), fs::path("/x/RA/MSGBASE"));
    EXPECT_EQ(HostPathOnDriveC(root, "c:/ra"), fs::path("/x/ra"));
    // The bare drive root maps to the host root itself. Another drive letter, or no drive at all,
    // has no place under it and throws.
    EXPECT_EQ(HostPathOnDriveC(root, "C:\\"), fs::path("/x"));
    EXPECT_THROW(HostPathOnDriveC(root, "D:\\RA"), std::invalid_argument);
    EXPECT_THROW(HostPathOnDriveC(root, "\\RA"), std::invalid_argument);
}

}  // namespace
}  // namespace kestrum::demo
