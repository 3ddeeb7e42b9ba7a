/*
 * Drives the change journal through real files in a temporary working folder and checks both the
 * raw bytes and what is read back. A helper in the fixture writes a two-record change and either
 * ends it or lets it be cut short, and the tests build histories from such changes, from
 * hand-written text and from a symbolic link. Numbering starts at 1 in each new folder, so the ids
 * expected below follow from the order of the calls.
 */
#include "massedit/change_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum::massedit {
namespace {

class Journal : public ::testing::Test {
protected:
    // The folder is declared before the working directory set to it, and both before the context,
    // because members are constructed in that order.
    Kestrum& k() { return ctx.k; }
    std::string text() const { return testkit::ReadBytes(dir / kJournalFile); }
    // A change of two records through the journal, ended or cut short.
    int change(const std::string& description, bool ended) {
        // The optional holds the open journal until this function returns. Without end(), its
        // destructor closes the file, which writes out the buffered RECORD lines but adds no END.
        auto journal = ChangeJournal::Begin(k(), description);
        EXPECT_TRUE(journal);
        // The bytes are little-endian: F4 01 00 00 is 244 + 256 = 500, the credits named in the
        // first test's description.
        const std::uint8_t old1[] = {0, 0, 0, 0}, new1[] = {0xF4, 1, 0, 0};
        const std::uint8_t old2[] = {7}, new2[] = {8};
        journal->record(12, "Ann Able", 12632, old1, new1, 4);
        journal->record(40, "Bob Baker", 40645, old2, new2, 1);
        if (ended) {
            EXPECT_TRUE(journal->end(2));
        }
        // The id stays readable after end(), which gives up only the file.
        return journal->id();
    }

    testkit::TempDir dir;
    testkit::ScopedCwd cwd{dir.path()};
    testkit::HeadlessContext ctx{"", {}, host::Date{12, 22, 2026}};
};

TEST_F(Journal, TellsEachChangeAsLinesAndReadsThemBack) {
    change("security equal to 10: credits = 500", true);
    const std::string written = text();
    // "2026-12-22 hh:mm:ss BEGIN ...": the time of day is the clock's.
    ASSERT_GT(written.size(), 20u);
    EXPECT_EQ(written.substr(0, 11), "2026-12-22 ");
    // The stamp fills characters 0 to 18, so the rest of the BEGIN line starts at 19 and runs 47
    // characters with its CR LF.
    EXPECT_EQ(written.substr(19, 47), " BEGIN #1 security equal to 10: credits = 500\r\n");
    // The leading CR LF and the trailing date pin both RECORD lines directly between BEGIN and
    // END, with nothing else in between.
    EXPECT_NE(written.find("\r\nRECORD 12 OFFSET 12632 OLD 00000000 NEW F4010000 NAME Ann Able\r\n"
                           "RECORD 40 OFFSET 40645 OLD 07 NEW 08 NAME Bob Baker\r\n2026-12-22 "),
              std::string::npos)
        << written;
    EXPECT_EQ(written.substr(written.size() - 27), " END #1 2 records changed\r\n");

    const std::vector<JournalledChange> read = ReadJournal(k());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, 1);
    EXPECT_EQ(read[0].description, "security equal to 10: credits = 500");
    EXPECT_TRUE(read[0].closed);
    EXPECT_EQ(read[0].count, 2);
    ASSERT_EQ(read[0].records.size(), 2u);
    EXPECT_EQ(read[0].records[0].record, 12);
    EXPECT_EQ(read[0].records[0].offset, 12632);
    EXPECT_EQ(read[0].records[0].oldBytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(read[0].records[0].newBytes, (std::vector<std::uint8_t>{0xF4, 1, 0, 0}));
}

TEST_F(Journal, TheUndoOfferedIsTheNewestClosedChangeNotUndoneAndNoUndo) {
    EXPECT_FALSE(LastUndoableChange(k())) << "no journal, nothing to undo";
    const int first = change("first", true);
    const int second = change("second", true);
    // This takes number 3 and stays open, so the search for an undo must step over it to reach
    // number 2.
    change("cut short", false);
    {
        std::FILE* f = std::fopen((dir / kJournalFile).c_str(), "a");
        // Both lines land after the open change 3. The second starts like a record but has no
        // number after the word, so it is dropped when parsed.
        std::fputs("a line the sysop typed\r\nRECORD x\r\n", f);
        std::fclose(f);
    }
    auto offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->id, second) << "the change cut short has no END";
    EXPECT_EQ(ReadJournal(k()).back().closed, false);

    auto undo = ChangeJournal::Begin(k(), "undo #" + std::to_string(second) + " second");
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->id(), 4);
    // The undo counts only once it has its END; left open, it would not strike change 2 off the
    // list.
    undo->end(0);
    offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->id, first);
}

// The next number comes from the journal's end, read back a block at a
// time: a change cut short after many records still counts.
TEST_F(Journal, TheNextNumberFollowsTheLastChangeBegunHoweverLongItIs) {
    std::string text = "2026-12-20 10:00:00 BEGIN #6 first\r\n2026-12-20 10:00:01 END #6 0 records changed\r\n"
                       "2026-12-21 10:00:00 BEGIN #7 cut short\r\n";
    // At roughly 80 bytes a line the records fill more than three 64 KiB blocks, so the search has
    // to carry cut lines across block borders before it meets BEGIN #7.
    for (int r = 0; r < 3000; ++r) {
        // The user name holds a date, which must not make a RECORD line pass for a dated one.
        text += "RECORD " + std::to_string(r) + " OFFSET " + std::to_string(r * 1016 + 440) +
                " OLD 00000000 NEW 01000000 NAME User 2026-12-22 " + std::to_string(r) + "\r\n";
    }
    ASSERT_GT(text.size(), 3u * 65536u);
    testkit::WriteBytes(dir / kJournalFile, text);
    auto journal = ChangeJournal::Begin(k(), "next");
    ASSERT_TRUE(journal);
    // Change 7 has no END but has used its number, so the next is 7 + 1.
    EXPECT_EQ(journal->id(), 8);
}

// A restore wrote the whole file over the changes before it: none of them
// is offered for undo until a change is made after it.
TEST_F(Journal, NoUndoIsOfferedAcrossARestore) {
    change("credits", true);
    auto restore = ChangeJournal::Begin(k(), std::string(kRestoreDescription) + "USERS.VEK");
    ASSERT_TRUE(restore);
    // The restore must be closed to act as a barrier; an open one would be skipped and the credits
    // change offered.
    restore->end(3);
    EXPECT_FALSE(LastUndoableChange(k()));
    const int after = change("after the restore", true);
    const auto offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->id, after);
    EXPECT_EQ(offered->records.size(), 2u) << "its records, read in the second pass";
}

TEST_F(Journal, IsNeverWrittenThroughALinkAtItsName) {
    testkit::WriteBytes(dir / "target.txt", "kept");
    std::filesystem::create_symlink(dir / "target.txt", dir / kJournalFile);
    // The open refuses to follow a link in the last part of the path, so Begin gives nothing and
    // the caller has no journal to write to.
    EXPECT_FALSE(ChangeJournal::Begin(k(), "x"));
    EXPECT_EQ(testkit::ReadBytes(dir / "target.txt"), "kept");
}

}  // namespace
}  // namespace kestrum::massedit
