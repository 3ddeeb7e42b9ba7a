/*
 * Checks the journal both as bytes in the file and as the changes read back from it. Some tests
 * write through ChangeJournal, from Begin over record to end or flush; others lay down a handmade
 * text, often damaged, and read it with ReadJournal, LastUndoableChange or the visiting functions.
 * Many do both, since Begin must go on from whatever text it finds, numbering after the last
 * change there. The fixture gives them a temporary working folder and a fixed date, so that only
 * the time of day in a written line varies.
 */
#include "massedit/change_journal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "massedit/journal_reader.h"
#include "tests/testkit/testkit.h"

namespace kestrum::massedit {
namespace {

class Journal : public ::testing::Test {
protected:
    Kestrum& k() { return ctx.k; }
    std::string text() const { return testkit::ReadBytes(dir / kJournalFile); }
    // A change of two records through the journal, ended or cut short.
    int change(const std::string& description, bool ended) {
        auto journal = ChangeJournal::Begin(k(), description);
        EXPECT_TRUE(journal);
        // The bytes are 500 as the file stores it, lowest byte first: 0xF4 + 1 * 256 = 244 + 256.
        // Offsets count from the start of the user file with records of 1016 bytes numbered from
        // 0, so 12 * 1016 + 440 = 12632 and 40 * 1016 + 5 = 40645.
        const std::uint8_t old1[] = {0, 0, 0, 0}, new1[] = {0xF4, 1, 0, 0};
        const std::uint8_t old2[] = {7}, new2[] = {8};
        journal->record(12, "Ann Able", 12632, old1, new1, 4);
        journal->record(40, "Bob Baker", 40645, old2, new2, 1);
        if (ended) {
            EXPECT_TRUE(journal->end(2));
        } else {
            // Without this flush the two lines would stay in the batch and be lost with the
            // object, whose destructor only closes the file. It leaves no END line, which is what
            // makes the change count as cut short.
            EXPECT_TRUE(journal->flush()) << "the lines of the records stored before the run ended";
        }
        return journal->id();
    }

    // The order of these three matters: members are built from the top down and destroyed from the
    // bottom up. The folder must exist before it becomes the working folder, and the context is
    // made and gone while it still is.
    testkit::TempDir dir;
    testkit::ScopedCwd cwd{dir.path()};
    testkit::HeadlessContext ctx{"", {}, host::Date{12, 22, 2026}};
};

TEST_F(Journal, TellsEachChangeAsLinesAndReadsThemBack) {
    change("security equal to 10: credits = 500", true);
    const std::string written = text();
    // "2026-12-22 hh:mm:ss BEGIN ...": the time of day is the clock's.
    ASSERT_GT(written.size(), 20u);
    // The stamp takes 19 characters, 10 for the date, a blank and 8 for the time. The date and its
    // blank are compared here, the time is stepped over, and the text is compared again from
    // position 19.
    EXPECT_EQ(written.substr(0, 11), "2026-12-22 ");
    EXPECT_EQ(written.substr(19, 47), " BEGIN #1 security equal to 10: credits = 500\r\n");
    EXPECT_NE(written.find("\r\nRECORD 12 OFFSET 12632 OLD 00000000 NEW F4010000 NAME Ann Able\r\n"
                           "RECORD 40 OFFSET 40645 OLD 07 NEW 08 NAME Bob Baker\r\n2026-12-22 "),
              std::string::npos)
        << written;
    // Compared from the right, as the END line starts with a time of its own. Its BEGIN is at 0
    // because the file was empty when the change began, and 2 lines are the two RECORD lines that
    // the flush inside end() counted.
    const std::string end = " END #1 2 records changed (BEGIN at 0, 2 lines)\r\n";
    EXPECT_EQ(written.substr(written.size() - end.size()), end) << "it names where its BEGIN stands";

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

TEST_F(Journal, TheUndoOfferedIsTheNewestChangeNotUndoneCutShortOrNot) {
    EXPECT_FALSE(LastUndoableChange(k())) << "no journal, nothing to undo";
    const int first = change("first", true);
    const int second = change("second", true);
    const int cut = change("cut short", false);
    {
        // The journal object is gone by now, so these lines land after the cut change's last
        // RECORD. With no END before them they belong to that change: one is no journal line, the
        // other starts like a RECORD but has no usable fields.
        std::FILE* f = std::fopen((dir / kJournalFile).c_str(), "a");
        std::fputs("a line the sysop typed\r\nRECORD x\r\n", f);
        std::fclose(f);
    }
    auto offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->id, cut) << "never passed over for an older one";
    EXPECT_FALSE(offered->closed);
    EXPECT_EQ(offered->records.size(), 2u);
    EXPECT_EQ(offered->unreadableLines, 2) << "the lines that are not the journal's are counted, not dropped";

    // Each undo is a journal change itself, numbered 4 and 5 here. Afterwards four changes must be
    // passed over: the two undos for what they are, and #3 and #2 because a description names
    // them, which leaves #1.
    for (const int undone : {cut, second}) {
        auto undo = ChangeJournal::Begin(k(), "undo #" + std::to_string(undone) + " x");
        ASSERT_TRUE(undo);
        undo->end(0);
    }
    offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->id, first);
}

// A kill mid-line leaves a line cut short; the next change starts on a line
// of its own, and a journal damaged before that was so still reads.
TEST_F(Journal, ALineCutShortSwallowsNoChange) {
    struct Case {
        const char* what;
        std::string before;
        long unreadable;  // in the first change
    };
    // In the first two texts the last byte is not LF, so Begin puts CR LF before its own line.
    // That makes a separate unreadable line of the half record, while the second text's record was
    // whole but for its LF and stays readable. The third ends properly and gets nothing added, so
    // the reader itself must find BEGIN #2 inside the line and leave the piece before it to #1.
    const Case cases[] = {
        {"cut mid-record", "2026-12-20 10:00:00 BEGIN #1 first\r\nRECORD 5 OFFSET 508", 1},
        {"cut between CR and LF", "2026-12-20 10:00:00 BEGIN #1 first\r\nRECORD 5 OFFSET 5080 OLD 01 NEW 02 NAME A\r", 0},
        {"glued by an older run",
         "2026-12-20 10:00:00 BEGIN #1 first\r\nRECORD 5 OFF2026-12-21 10:00:00 BEGIN #2 glued\r\n"
         "RECORD 6 OFFSET 6096 OLD 01 NEW 02 NAME B\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteBytes(dir / kJournalFile, c.before);
        // The handmade changes are numbered from 1 without a gap, so their count is also the last
        // number used: 1, 1 and 2. The change made next must then be 2, 2 and 3.
        const int before = static_cast<int>(ReadJournal(k()).size());
        const int next = change("after the kill", true);
        EXPECT_EQ(next, before + 1);
        const std::vector<JournalledChange> read = ReadJournal(k());
        ASSERT_EQ(read.size(), static_cast<std::size_t>(next));
        EXPECT_EQ(read.back().description, "after the kill");
        EXPECT_EQ(read.back().records.size(), 2u);
        EXPECT_EQ(read.back().unreadableLines, 0);
        EXPECT_FALSE(read.front().closed);
        EXPECT_EQ(read.front().unreadableLines, c.unreadable) << "the piece cut short";
        EXPECT_EQ(JournalProblem(k()), std::nullopt);
    }
}

// The words of a RECORD line, apart by blanks: numbers of plain digits that
// fit, two hex digits a byte, as many old bytes as new.
TEST_F(Journal, ARecordLineWithAnythingButItsWordsIsUnreadable) {
    struct Case {
        const char* words;  // after "RECORD "
        bool readable;
    };
    // Any run of blanks or tabs parts the words, but a sign is refused even where a number parser
    // would take it. The offset of twenty nines is refused for not fitting a long, and OLD 0102
    // against NEW 02 for being two bytes against one. The loop adds " NAME A" after these words,
    // so a line that stops at NEW has NAME where its bytes belong.
    const Case cases[] = {
        {"5 OFFSET 5080 OLD 01 NEW 02", true},       {"5  OFFSET\t5080 OLD 01 NEW 02", true},
        {"5 OFFSET 5080 OLD -1 NEW 02", false},      {"5 OFFSET 5080 OLD 0x NEW 02", false},
        {"5 OFFSET 5080 OLD 01 NEW +2", false},      {"5 OFFSET 5080 OLD 0102 NEW 02", false},
        {"5 OFFSET 5080 OLD  NEW ", false},          {"-5 OFFSET 5080 OLD 01 NEW 02", false},
        {"+5 OFFSET 5080 OLD 01 NEW 02", false},     {"5x OFFSET 5080 OLD 01 NEW 02", false},
        {"5 OFFSET 99999999999999999999 OLD 01 NEW 02", false},
        {"5 OFFSET 5080 OLD 01", false},             {"5 OFFSET 5080 OLD 01 NEW", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        testkit::WriteBytes(dir / kJournalFile, std::string("2026-12-20 10:00:00 BEGIN #1 x\r\nRECORD ") + c.words +
                                                    " NAME A\r\n2026-12-20 10:00:01 END #1 1 record changed\r\n");
        // A reading that keeps no records must still check each RECORD line as strictly as one
        // that does, or a list of changes and an undo would disagree on how damaged a change is. A
        // bad line counts twice, as a RECORD line and as an unreadable one.
        for (const int recordsOf : {kAllRecords, kNoRecords}) {
            const std::vector<JournalledChange> read = ReadJournal(k(), recordsOf);
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].recordLines, 1);
            EXPECT_EQ(read[0].unreadableLines, c.readable ? 0 : 1) << "counted alike however it is read";
        }
        const std::vector<JournalledChange> read = ReadJournal(k());
        // A line that fails the check is left out whole, so no half-read record can reach an undo.
        ASSERT_EQ(read[0].records.size(), c.readable ? 1u : 0u);
        if (c.readable) {
            EXPECT_EQ(read[0].records[0].record, 5);
            EXPECT_EQ(read[0].records[0].offset, 5080);
            EXPECT_EQ(read[0].records[0].newBytes, std::vector<std::uint8_t>{2});
            EXPECT_EQ(read[0].records[0].name, "A");
        }
    }
}

// A pack's lines: a file written whole, its name read from the right so
// that a host path may hold spaces, and the renumbering's runs.
TEST_F(Journal, FileAndMapLinesAreReadOrCountedUnreadable) {
    struct Case {
        const char* line;
        bool readable;
        const char* name;  // of a readable FILE line
        HashKind kind = HashKind::Xxh3;
    };
    // Taking the fields from the right, the second line gives up COPY, XXH3 and SIZE 8, and what
    // is left, "/srv/my bbs/A SIZE 4", is the name. The hash must be exactly 16 hex digits, so 15
    // and 17 both fail, and the copy must be one word. In a MAP line a run may be one record long,
    // as 6-6, but may not go backwards, as 6-5.
    const Case cases[] = {
        {"FILE /srv/bbs/USERS.BBS SIZE 2032 XXH3 00000000000000ff COPY PACK-1/0-USERS.BBS", true, "/srv/bbs/USERS.BBS"},
        {"FILE /srv/my bbs/A SIZE 4 SIZE 8 XXH3 0123456789abcdef COPY PACK-1/1-A", true, "/srv/my bbs/A SIZE 4"},
        // An earlier version's line, its hash an FNV-1a.
        {"FILE USERSIDX.BBS SIZE 8 HASH 0123456789abcdef COPY USERSIDX-1.BBS", true, "USERSIDX.BBS", HashKind::Fnv1a},
        {"FILE /x SIZE 8 MD5X 0123456789abcdef COPY c", false, ""},
        {"FILE /x SIZE 8 XXH3 0123456789abcde COPY c", false, ""},
        {"FILE /x SIZE 8 XXH3 0123456789abcdefa COPY c", false, ""},
        {"FILE /x SIZE -8 XXH3 0123456789abcdef COPY c", false, ""},
        {"FILE /x SIZE 8 XXH3 0123456789abcdef COPY two words", false, ""},
        {"FILE  SIZE 8 XXH3 0123456789abcdef COPY c", false, ""},
        {"FILE /x SIZE 8 XXH3 0123456789abcdef", false, ""},
        {"MAP OLD 0-4 NEW 0", true, ""},
        {"MAP OLD 6-6 NEW 5", true, ""},
        {"MAP OLD 6-5 NEW 5", false, ""},
        {"MAP OLD 6 NEW 5", false, ""},
        {"MAP OLD 1-2 NEW -1", false, ""},
        {"MAP OLD 1-2 NEW 1 x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testkit::WriteBytes(dir / kJournalFile, std::string("2026-12-20 10:00:00 BEGIN #1 x\r\n") + c.line +
                                                    "\r\n2026-12-20 10:00:01 END #1 1 record changed\r\n");
        const std::vector<JournalledChange> read = ReadJournal(k());
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].unreadableLines, c.readable ? 0 : 1);
        const bool file = std::string_view(c.line).starts_with("FILE");
        ASSERT_EQ(read[0].files.size(), file && c.readable ? 1u : 0u);
        if (file && c.readable) {
            EXPECT_EQ(read[0].files[0].name, c.name);
            EXPECT_EQ(read[0].files[0].kind, c.kind);
            // The comparison needs the std::string: two plain character pointers would be compared
            // by address, not by their text. The first case alone has the hash with leading zeros,
            // which must read as 255.
            EXPECT_EQ(read[0].files[0].hash, c.name == std::string("/srv/bbs/USERS.BBS") ? 0xffULL : 0x0123456789abcdefULL);
        }
    }
}

TEST_F(Journal, OneThatCannotBeReadIsSaidSoAndNeverWaitedOn) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::optional<std::string> problem;
    };
    // The garbage is given its length of 8 because its last two bytes are zeros, which a string
    // made from the bare literal would stop at. The literal is split after \x7f since the E that
    // follows is a hex digit and would be taken into the same escape.
    const Case cases[] = {
        {"none yet", [](const std::string&) {}, std::nullopt},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "KESTRUM.LOG is a folder, not a file"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "KESTRUM.LOG is not a regular file"},
        {"binary garbage", [](const std::string& p) { testkit::WriteBytes(p, std::string("\x7f" "ELF\x02\x01\0\0", 8)); },
         "KESTRUM.LOG is not a change journal of KESTRUM's (it does not begin with a change)"},
        {"a journal", [](const std::string& p) { testkit::WriteBytes(p, "2026-12-20 10:00:00 BEGIN #1 x\r\n"); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / kJournalFile;
        // The case before may have left a folder or a FIFO at the name, and mkfifo fails when
        // anything is there already.
        std::filesystem::remove_all(path);
        c.make(path);
        EXPECT_EQ(JournalProblem(k()), c.problem);
        // Opening a FIFO in the ordinary way waits for the other end, so a reader or writer that
        // did not guard against it would hang the test here instead of failing it. The garbage is
        // left out because it is a regular file, and these checks are for names that are not one.
        if (c.problem && std::string(c.what) != "binary garbage") {
            EXPECT_TRUE(ReadJournal(k()).empty()) << "read without blocking";
            EXPECT_FALSE(ChangeJournal::Begin(k(), "x")) << "and never appended to";
        }
    }
}

// Listing the changes jumps from each END to the BEGIN it names: the same
// changes as a reading of every line, also where an END names no BEGIN (an
// earlier version's), a wrong place, or a BEGIN after itself (a jump there
// would walk the same END again), and where a kill glued a BEGIN to the
// piece of a line it cut short.
TEST_F(Journal, TheListFromTheEndIsTheListOfEveryLine) {
    change("first", true);
    change("second", true);
    std::string text = this->text();
    text += "2026-12-22 09:00:00 BEGIN #3 an earlier version's\r\nRECORD 5 OFFSET 5520 OLD 01 NEW 02 NAME A\r\n"
            "2026-12-22 09:00:01 END #3 1 record changed\r\n"
            "2026-12-22 09:01:00 BEGIN #4 named wrongly\r\nRECORD 6 OFFSET 6536 OLD 01 NEW 02 NAME B\r\n"
            "2026-12-22 09:01:01 END #4 1 record changed (BEGIN at 7, 1 line)\r\n"
            "2026-12-22 09:02:00 BEGIN #5 cut by a kill\r\nRECORD 7 OFF"
            "2026-12-22 09:03:00 BEGIN #6 restore of USERS.BBS from USERS.VEK, glued on\r\nSIZE OLD 3048 NEW 3048\r\n"
            "RECORD 8 OFFSET 8568 OLD 01 NEW 02 NAME C\r\nnot a journal line\r\n";
    const std::string later = "2026-12-22 09:05:00 BEGIN #7 again, numbered wrongly\r\n";
    // The END of the first #7 has to hold this position before the text up to it is complete.
    // Fixing the length of `named` at 160 bytes breaks the circle.
    const std::size_t laterAt = text.size() + 160;  // where `later` will stand
    std::string named = "2026-12-22 09:04:00 BEGIN #7 names what follows\r\n"
                        "2026-12-22 09:04:01 END #7 0 records changed (BEGIN at " + std::to_string(laterAt) + ", 0 lines)\r\n";
    // Fills `named` to exactly 160 bytes, however many digits laterAt has, with a line of x and
    // its CR LF. Before this it may be at most 158 bytes long, as the unsigned subtraction would
    // otherwise wrap round to a huge count.
    named += std::string(160 - named.size() - 2, 'x') + "\r\n";
    text += named + later;
    testkit::WriteBytes(dir / kJournalFile, text);
    // Should the sum above ever be off, the END would name some other wrong place and the jump
    // forward would go untested, so the test stops here.
    ASSERT_EQ(text.substr(laterAt, later.size()), later);
    change(std::string(700, 'd'), true);  // longer than the first block read at a BEGIN
    // No END names the BEGIN of this change, so a walk back from the one after it has to come upon
    // it without a jump.
    change("cut short", false);
    change("last", true);
    const std::vector<JournalledChange> listed = ReadJournal(k(), kNoRecords);
    const std::vector<JournalledChange> every = ReadJournal(k(), kAllRecords);
    ASSERT_EQ(every.size(), 11u);
    ASSERT_EQ(listed.size(), every.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(every[i].description.substr(0, 40));
        EXPECT_EQ(listed[i].id, every[i].id);
        EXPECT_EQ(listed[i].description, every[i].description);
        EXPECT_EQ(listed[i].begun, every[i].begun);
        EXPECT_EQ(listed[i].closed, every[i].closed);
        EXPECT_EQ(listed[i].count, every[i].count);
        EXPECT_EQ(listed[i].recordLines, every[i].recordLines);
        EXPECT_EQ(listed[i].unreadableLines, every[i].unreadableLines);
        EXPECT_TRUE(listed[i].records.empty());
    }
    // The changes stand in file order, so index 4 is #5, 5 is #6, and 6 and 7 are the two numbered
    // 7. The first of those is closed by its own END, although that END names the BEGIN of the
    // second, which has none.
    EXPECT_EQ(every[4].description, "cut by a kill");
    EXPECT_EQ(every[4].unreadableLines, 1) << "the piece cut short is its own";
    EXPECT_EQ(every[5].unreadableLines, 1) << "the line that is not the journal's";
    EXPECT_TRUE(every[6].closed);
    EXPECT_FALSE(every[7].closed);
}

// A reading holds a line at a time: a change many blocks long, a line
// longer than a block among them, reads whole either way.
TEST_F(Journal, AChangeManyBlocksLongReadsWhole) {
    std::string text = "2026-12-21 10:00:00 BEGIN #1 long\r\n";
    const std::string longName(70000, 'n');
    for (int r = 0; r < 3000; ++r) {
        text += "RECORD " + std::to_string(r) + " OFFSET " + std::to_string(r * 1016 + 440) +
                " OLD 00000000 NEW 01000000 NAME " + (r == 1500 ? longName : "User " + std::to_string(r)) + "\r\n";
    }
    text += "2026-12-21 10:00:01 END #1 3000 records changed (BEGIN at 0, 3000 lines)\r\n";
    // The one name of 70000 bytes is longer than 65536 by itself and carries the text past the
    // four blocks asked for here; the other lines come to about 200000 bytes.
    ASSERT_GT(text.size(), 4u * 65536u);
    testkit::WriteBytes(dir / kJournalFile, text);
    const std::vector<JournalledChange> read = ReadJournal(k());
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].records.size(), 3000u);
    EXPECT_EQ(read[0].unreadableLines, 0);
    for (long r = 0; r < 3000; ++r) {
        // ASSERT stops at the first record that is wrong. After one lost line every later record
        // would differ too, and EXPECT would report thousands of failures for it.
        ASSERT_EQ(read[0].records[r].record, r);
        ASSERT_EQ(read[0].records[r].offset, r * 1016 + 440);
    }
    EXPECT_EQ(read[0].records[1500].name, longName);
    EXPECT_EQ(read[0].records[2999].name, "User 2999");
    const auto offered = LastUndoableChange(k());
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->records.size(), 3000u) << "read forward from the BEGIN its END names";
    EXPECT_EQ(offered->records[1500].name, longName);
}

// An earlier version's journal in the working folder may hold changes made
// between those of another: the changes come in the order they began, each
// one's records before it, whether or not the records are read.
TEST_F(Journal, TheJournalsAreReadInTheOrderTheirChangesBegan) {
    // The two texts interleave: the rotated journal holds 10:00 and 12:00, the current one 11:00
    // and 13:00. Reading one file after the other would give 1, 3, 2, 4, so only a merge by the
    // time of the BEGIN gives 1, 2, 3, 4.
    testkit::WriteBytes(dir / (std::string(kJournalFile) + ".1"),
                        "2026-12-20 10:00:00 BEGIN #1 one\r\nRECORD 12 OFFSET 12632 OLD 00 NEW 01 NAME A\r\n"
                        "RECORD 40 OFFSET 40645 OLD 00 NEW 01 NAME B\r\n"
                        "2026-12-20 10:00:01 END #1 2 records changed (BEGIN at 0, 2 lines)\r\n"
                        "2026-12-20 12:00:00 BEGIN #3 three\r\nRECORD 7 OFFSET 7552 OLD 00 NEW 01 NAME C\r\n");
    testkit::WriteBytes(dir / kJournalFile,
                        "2026-12-20 11:00:00 BEGIN #2 two\r\nRECORD 5 OFFSET 5520 OLD 00 NEW 01 NAME D\r\n"
                        "2026-12-20 11:00:01 END #2 1 record changed (BEGIN at 0, 1 line)\r\n"
                        "2026-12-20 13:00:00 BEGIN #4 four\r\n2026-12-20 13:00:01 END #4 0 records changed\r\n");
    std::string told;
    // Both visitors add to one string, so it shows the order of the calls as well as what they
    // were given. Records reach the record visitor one at a time and are not also gathered in the
    // change.
    const ChangeVisit change = [&](const JournalledChange& c) {
        EXPECT_TRUE(c.records.empty());
        told += "#" + std::to_string(c.id) + " " + std::to_string(c.recordLines) + (c.closed ? " ended" : " cut") + "; ";
    };
    const RecordVisit record = [&](const JournalledChange& c, const JournalledRecord& r) {
        told += std::to_string(r.record) + " of #" + std::to_string(c.id) + " " + c.description + ", ";
    };
    const std::pair<bool, std::string> cases[] = {
        {true, "12 of #1 one, 40 of #1 one, #1 2 ended; 5 of #2 two, #2 1 ended; 7 of #3 three, #3 1 cut; #4 0 ended; "},
        {false, "#1 2 ended; #2 1 ended; #3 1 cut; #4 0 ended; "},
    };
    for (const auto& [withRecords, expected] : cases) {
        SCOPED_TRACE(withRecords ? "every line" : "from the ends");
        told.clear();
        // The nullptr becomes an empty visitor, which asks for the changes alone. The number of
        // RECORD lines must come out the same, also for #3, which has no END to tell it.
        ForEachJournalled(k(), change, withRecords ? record : nullptr);
        EXPECT_EQ(told, expected);
    }

    // From the ends: newest first, the current journal before the rotated
    // one, until told to stop; each change found can be read whole.
    std::vector<int> walked;
    std::vector<std::size_t> records;
    // The order here goes file by file and not by time: #2 began before #3 but comes first, as it
    // is in the current journal. The visitor gives true at 1 and 2 changes and false at the third,
    // so #1 is not reached.
    ForEachChangeFromTheEnd(k(), [&](const ChangeFromTheEnd& found) {
        walked.push_back(found.change.id);
        const JournalledChange whole = WithRecords(found);
        EXPECT_EQ(whole.id, found.change.id);
        records.push_back(whole.records.size());
        return walked.size() < 3;
    });
    EXPECT_EQ(walked, (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(records, (std::vector<std::size_t>{0, 1, 1}));
}

// The next number comes from the journal's end, read back a block at a
// time: a change cut short after many records still counts.
TEST_F(Journal, TheNextNumberFollowsTheLastChangeBegunHoweverLongItIs) {
    std::string text = "2026-12-20 10:00:00 BEGIN #6 first\r\n2026-12-20 10:00:01 END #6 0 records changed\r\n"
                       "2026-12-21 10:00:00 BEGIN #7 cut short\r\n";
    // Each name holds a date like the one a BEGIN line starts with, so a search backwards that
    // stopped at any date would go wrong on every line. The text passes three blocks of 65536
    // bytes, which puts BEGIN #7 far from the end.
    for (int r = 0; r < 3000; ++r) {
        text += "RECORD " + std::to_string(r) + " OFFSET " + std::to_string(r * 1016 + 440) +
                " OLD 00000000 NEW 01000000 NAME User 2026-12-22 " + std::to_string(r) + "\r\n";
    }
    ASSERT_GT(text.size(), 3u * 65536u);
    testkit::WriteBytes(dir / kJournalFile, text);
    auto journal = ChangeJournal::Begin(k(), "next");
    ASSERT_TRUE(journal);
    // The last BEGIN counts though it has no END; a search for END lines alone would find #6 and
    // give out 7 a second time.
    EXPECT_EQ(journal->id(), 8);
}

// A restore wrote the whole file over the changes before it: none of them
// is offered for undo until a change is made after it.
TEST_F(Journal, NoUndoIsOfferedAcrossARestore) {
    change("credits", true);
    auto restore = ChangeJournal::Begin(k(), std::string(kRestoreDescription) + "USERS.VEK");
    ASSERT_TRUE(restore);
    // Ended with a count of 3 but without one RECORD line, so the journal holds nothing to put
    // back. LastUndoableChange must then give nothing instead of going on to the older credits
    // change, which does have its records.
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
    // The target is an ordinary file that could be written, so Begin can fail only by refusing the
    // link itself. The rotation before it does not touch the link either, as lstat looks at the
    // link and not at what it points to.
    std::filesystem::create_symlink(dir / "target.txt", dir / kJournalFile);
    EXPECT_FALSE(ChangeJournal::Begin(k(), "x"));
    EXPECT_EQ(testkit::ReadBytes(dir / "target.txt"), "kept");
}

}  // namespace
}  // namespace kestrum::massedit
