// kestrum index rebuild: the new USERSIDX.BBS is the one computed here from
// the records, the old one is kept in the dated backups, and undo puts it
// back only while the index is still what the rebuild wrote.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"
#include "tools/demo/ra_crc.h"
#include "userbase/user_record.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
namespace L = userbase::RecordLayout;
using massedit::fixture::LittleEndian;


// The index of these records as a BBS computes it: the CRC of each name
// and handle, trimmed and upper-cased.
std::string IndexOf(const std::string& users) {
    std::string index;
    // Goes by whole records of 1016 bytes, each giving 8 bytes of index; a partial record at the
    // end is passed over.
    for (std::size_t at = 0; at + 1016 <= users.size(); at += 1016) {
        auto text = [&](const userbase::RecordField& f) {
            // The field starts with a length byte, its characters follow. The cast keeps a length
            // of 128 or more from turning negative, and the minimum keeps a length beyond the
            // field from taking in bytes of the next one.
            const auto length = std::min<std::size_t>(static_cast<unsigned char>(users[at + static_cast<std::size_t>(f.offset)]),
                                                      static_cast<std::size_t>(f.places()));
            return users.substr(at + static_cast<std::size_t>(f.characters()), length);
        };
        index += LittleEndian(demo::IndexCrc(text(L::name))) + LittleEndian(demo::IndexCrc(text(L::handle)));
    }
    return index;
}

class IndexRebuild : public ::testing::Test, protected testkit::Site {
protected:
    // Site is a base class and so is built before this member, which lets userDir be used here.
    std::string index = userDir + "/USERSIDX.BBS";
    std::string sound;
    void SetUp() override {
        demo::InstallationOptions options;
        options.usageCfgDir = work;
        demo::WriteInstallation(drive, options);
        // The index as the demo writer made it; the tests derive their faults from it.
        sound = testkit::ReadBytes(index);
    }
    testkit::Run Cli(std::vector<std::string> command, std::vector<std::string> more = {}) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        testkit::RunOptions options({}, work, Environment());
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        options.arguments = command;
        return testkit::RunKestrum(options);
    }
    // Gives an empty list while there is no backup folder, on which directory_iterator would
    // throw. The prefix leaves out dated copies of other files. The order of the names is not
    // fixed, so an element may be picked only when there is a single one.
    std::vector<std::string> KeptCopies() const {
        std::vector<std::string> names;
        if (!fs::exists(datedDir)) return names;
        for (const auto& e : fs::directory_iterator(datedDir)) {
            if (e.path().filename().string().rfind("USERSIDX-", 0) == 0) names.push_back(e.path().string());
        }
        return names;
    }
};

TEST_F(IndexRebuild, TheDemoIndexIsTheOneABbsComputes) {
    // Ties the demo writer's index to IndexOf, which the tests below use as their measure.
    // Comparing inside EXPECT_TRUE keeps the binary bytes out of a failure message.
    EXPECT_TRUE(sound == IndexOf(ReadUsers()));
    const testkit::Run run = Cli({"index", "rebuild", "--yes"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(run.stdoutText.find("is in step with"), std::string::npos) << run.stdoutText;
    EXPECT_TRUE(KeptCopies().empty()) << "nothing to rebuild, nothing kept";
}

TEST_F(IndexRebuild, RebuildsAFaultyIndexKeepsTheOldAndUndoPutsItBack) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> fault;
    };
    // In entries of 8 bytes: the first swaps entries 1 and 3, the second damages the name CRC of
    // entry 5 (byte 40), the third drops the last three entries, and the fourth adds one that no
    // user has.
    const Case cases[] = {
        {"two entries swapped", [](const std::string& s) {
             std::string f = s;
             std::swap_ranges(f.begin() + 8, f.begin() + 16, f.begin() + 24);
             return f;
         }},
        {"a wrong CRC", [](const std::string& s) { std::string f = s; f[40] ^= 0x5A; return f; }},
        {"cut short", [](const std::string& s) { return s.substr(0, s.size() - 24); }},
        {"too long", [](const std::string& s) { return s + std::string(8, '\0'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts without backups and journal. Otherwise copies from the round before
        // would spoil the count of one below, and undo could meet an older rebuild.
        fs::remove_all(datedDir);
        fs::remove(journalPath);
        const std::string faulty = c.fault(sound);
        testkit::WriteBytes(index, faulty);
        // Run ahead of the real rebuild, while the fault is still there to be left alone.
        const testkit::Run dry = Cli({"index", "rebuild", "--dry-run"});
        EXPECT_EQ(dry.exitStatus, 0) << dry.stderrText;
        EXPECT_TRUE(testkit::ReadBytes(index) == faulty) << "a dry run writes nothing";

        const testkit::Run run = Cli({"index", "rebuild", "--yes"});
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_TRUE(testkit::ReadBytes(index) == IndexOf(ReadUsers())) << run.stdoutText;
        // ASSERT, because the next line takes element 0.
        ASSERT_EQ(KeptCopies().size(), 1u);
        EXPECT_TRUE(testkit::ReadBytes(KeptCopies()[0]) == faulty) << "the old index is kept";
        // No half-way file of that name may stay beside the index once the rebuild is done.
        EXPECT_FALSE(testkit::Exists(index + ".NEW"));

        const testkit::Run undo = Cli({"undo", "--yes"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
        // Undo restores the exact bytes from before, faults included; it does not judge whether
        // they were right.
        EXPECT_TRUE(testkit::ReadBytes(index) == faulty) << "undo puts the old index back";
    }
}

TEST_F(IndexRebuild, UndoRefusesAnIndexChangedSinceAndARebuildWithoutCopiesIsRefused) {
    // 80 bytes are ten entries, fewer than the demo's users need, so there is something to
    // rebuild.
    testkit::WriteBytes(index, sound.substr(0, 80));
    ASSERT_EQ(Cli({"index", "rebuild", "--yes"}).exitStatus, 0);
    std::string rebuilt = testkit::ReadBytes(index);
    // One bit changes and the size stays the same, so undo can notice this from the content but
    // not from the length.
    rebuilt[3] ^= 1;  // the BBS rebuilt it again, or another tool wrote it
    testkit::WriteBytes(index, rebuilt);
    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 3);
    EXPECT_NE(undo.stderrText.find("is no longer what the rebuild wrote"), std::string::npos) << undo.stderrText;
    EXPECT_TRUE(testkit::ReadBytes(index) == rebuilt);

    // Cut short again, so that the rebuild has work to do and cannot end early with "is in step
    // with". With no backups to be kept it has to refuse with status 3 and leave the 80 bytes as
    // they are.
    testkit::WriteBytes(index, sound.substr(0, 80));
    const testkit::Run none = Cli({"index", "rebuild", "--yes"}, {"KESTRUM_KEEP_BACKUPS=0"});
    EXPECT_EQ(none.exitStatus, 3);
    EXPECT_NE(none.stderrText.find("KESTRUM_KEEP_BACKUPS=0"), std::string::npos) << none.stderrText;
    EXPECT_TRUE(testkit::ReadBytes(index) == sound.substr(0, 80));
}

// An index rebuilt by an earlier version, whose journal line holds an
// FNV-1a of the new index ("HASH"), is still undone.
TEST_F(IndexRebuild, ARebuildJournalledWithTheEarlierHashIsStillUndone) {
    const std::string faulty = sound.substr(0, sound.size() - 16);
    testkit::WriteBytes(index, faulty);
    ASSERT_EQ(Cli({"index", "rebuild", "--yes"}).exitStatus, 0);
    std::uint64_t fnv = 0xcbf29ce484222325ULL;
    // The loop variable is unsigned so that bytes from 0x80 up are not sign-extended before the
    // XOR. The product wraps at 64 bits, as this hash requires.
    for (const unsigned char c : testkit::ReadBytes(index)) fnv = (fnv ^ c) * 0x100000001b3ULL;
    // 16 hex digits and the closing zero; %016llx keeps leading zeros, so the length is fixed.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv));
    std::string journal = testkit::ReadBytes(journalPath);
    const std::size_t at = journal.find(" XXH3 ");
    ASSERT_NE(at, std::string::npos) << journal;
    // 22 characters are the 6 of " XXH3 " and 16 hex digits. The replacement is just as long, so
    // the rest of the journal is not shifted.
    journal.replace(at, 22, std::string(" HASH ") + hex);
    testkit::WriteBytes(journalPath, journal);

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_TRUE(testkit::ReadBytes(index) == faulty);
}

// The index of these records upper-cased the CP437 way too: the accented
// letters ü é ä å ç æ ö ñ to Ü É Ä Å Ç Æ Ö Ñ.
std::string Cp437IndexOf(const std::string& users) {
    auto upper = [](std::string text) {
        // The two strings go in pairs by position: 0x81 at place 0 becomes 0x9A. A letter added to
        // one needs its partner at the same place in the other. Characters not listed pass
        // unchanged.
        static const std::string from = "\x81\x82\x84\x86\x87\x91\x94\xA4";
        static const std::string to = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5";
        for (char& c : text) {
            if (const auto at = from.find(c); at != std::string::npos) c = to[at];
        }
        return text;
    };
    std::string index;
    for (std::size_t at = 0; at + 1016 <= users.size(); at += 1016) {
        auto crc = [&](const userbase::RecordField& f) {
            const auto length = std::min<std::size_t>(static_cast<unsigned char>(users[at + static_cast<std::size_t>(f.offset)]),
                                                      static_cast<std::size_t>(f.places()));
            std::string text = users.substr(at + static_cast<std::size_t>(f.characters()), length);
            // For a text of blanks the search gives npos; the minimum turns that into the text's
            // length and all of it goes. The next line then finds nothing either, and npos + 1
            // wraps to 0, a valid position in the empty text.
            text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
            text.erase(text.find_last_not_of(' ') + 1);
            return LittleEndian(demo::UpperCrc(upper(text)));
        };
        index += crc(L::name) + crc(L::handle);
    }
    return index;
}

// An index whose accented names are upper-cased the CP437 way is rebuilt
// that way: its own upper-casing is kept, not replaced by ASCII's.
TEST_F(IndexRebuild, KeepsTheUpperCasingTheIndexUses) {
    std::string users = ReadUsers();
    const std::string name = "J\x81rgen M\x81ller";
    // Overwrites the length byte and the 13 characters after it, 14 bytes for 14, so no later
    // record moves. Leftovers of a longer old name lie beyond the new length and are not read.
    users.replace(5 * 1016, 1 + name.size(), std::string(1, static_cast<char>(name.size())) + name);
    WriteUsers(users);
    const std::string cp437 = Cp437IndexOf(users);
    // Without an accented letter both ways would give the same index, and the test would prove
    // nothing.
    ASSERT_NE(cp437, IndexOf(users)) << "the two upper-casings differ here";
    std::string faulty = cp437;
    // Byte 96 is in the entry of user 12, not in that of user 5, whose accented name is what shows
    // the upper-casing in use. Damaging entry 5 instead would take that evidence away.
    faulty[12 * 8] ^= 0x11;  // one entry out of step
    testkit::WriteBytes(index, faulty);
    const testkit::Run run = Cli({"index", "rebuild", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_NE(run.stdoutText.find("CP437 letters"), std::string::npos) << run.stdoutText;
    EXPECT_TRUE(testkit::ReadBytes(index) == cp437);
}

TEST_F(IndexRebuild, AMissingIndexIsMadeAndItsUndoTakesItAway) {
    // With no old index there is nothing to keep or put back, so undo has to delete the new file
    // instead of leaving one behind.
    fs::remove(index);
    const testkit::Run run = Cli({"index", "rebuild", "--yes"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_TRUE(testkit::ReadBytes(index) == IndexOf(ReadUsers()));
    ASSERT_EQ(Cli({"undo", "--yes"}).exitStatus, 0);
    EXPECT_FALSE(testkit::Exists(index));
}

}  // namespace
}  // namespace kestrum
