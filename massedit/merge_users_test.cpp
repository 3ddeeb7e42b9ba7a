// Deleting and merging users through the write gate: exactly the bytes
// named change, a refusal writes nothing, and Undo puts every byte back.
#include "massedit/merge_users.h"

#include <gtest/gtest.h>

#include <cstring>

#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "massedit/undo_change.h"

namespace kestrum::massedit {
namespace {

namespace L = userbase::RecordLayout;
using rig::At;

// A fixed day keeps the century rule's answers the same whenever the tests run.
const host::Date kToday{12, 22, 2026};

// Zeros throughout, so a count that a test does not set adds nothing to a sum.
RecordBytesArray Blank() {
    RecordBytesArray r{};
    return r;
}

// Low byte first, as the record stores numbers: 60000 is 0xEA60 and goes in as 0x60, 0xEA.
void PutNumber(RecordBytesArray& r, const userbase::RecordField& f, unsigned long long v) {
    for (int i = 0; i < f.size; ++i) r[static_cast<std::size_t>(f.offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
unsigned long long NumberOf(const RecordBytesArray& r, const userbase::RecordField& f) {
    unsigned long long v = 0;
    for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | r[static_cast<std::size_t>(f.offset + i)];
    return v;
}
// The length byte first, then the characters. Nothing is cut to size, so the text must fit its
// field.
void PutText(RecordBytesArray& r, const userbase::RecordField& f, const std::string& text) {
    r[static_cast<std::size_t>(f.offset)] = static_cast<std::uint8_t>(text.size());
    std::memcpy(r.data() + f.characters(), text.data(), text.size());
}
// Takes the length byte as it stands, so the result shows a length that was not copied with its
// text.
std::string TextOf(const RecordBytesArray& r, const userbase::RecordField& f) {
    return std::string(reinterpret_cast<const char*>(r.data() + f.characters()), r[static_cast<std::size_t>(f.offset)]);
}

// The rows vary only the dates and times. The counts are the same in each, so the sums are checked
// again beside every choice of dates.
TEST(MergedRecord, AddsTheCountsAndKeepsTheEarlierFirstAndTheLaterLastCall) {
    struct Case {
        const char* what;
        std::string keepFirst, dropFirst, keepLast, dropLast, keepTime, dropTime;
        std::string first, last, time;
    };
    // Dates are month, day and two-digit year. In the century row 12-31-99 must count as 1999,
    // before 01-01-05 as 2005, although as text it sorts after it. In the last row the second
    // user's first date has month 13 and the last date is blank; the later time, 11:00, must not
    // win without a readable date.
    const Case cases[] = {
        {"the second is older and called later", "05-01-20", "03-01-19", "12-01-26", "12-20-26", "10:00", "09:00",
         "03-01-19", "12-20-26", "09:00"},
        {"the first is older and called later", "03-01-19", "05-01-20", "12-20-26", "12-01-26", "10:00", "09:00",
         "03-01-19", "12-20-26", "10:00"},
        {"the same day: the later time", "03-01-19", "03-01-19", "12-20-26", "12-20-26", "10:00", "23:15",
         "03-01-19", "12-20-26", "23:15"},
        {"the century of the age rule", "01-01-05", "12-31-99", "01-01-05", "12-31-99", "10:00", "11:00", "12-31-99",
         "01-01-05", "10:00"},
        {"a date that is none never wins", "05-01-20", "13-45-19", "12-01-26", "        ", "10:00", "11:00",
         "05-01-20", "12-01-26", "10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBytesArray keep = Blank();
        RecordBytesArray drop = Blank();
        PutText(keep, L::name, "Ann Able");
        // The names differ by the final dot, so the check at the end can tell whose name was kept.
        PutText(drop, L::name, "Ann Able.");
        PutText(keep, L::firstDate, c.keepFirst);
        PutText(drop, L::firstDate, c.dropFirst);
        PutText(keep, L::lastDate, c.keepLast);
        PutText(drop, L::lastDate, c.dropLast);
        PutText(keep, L::lastTime, c.keepTime);
        PutText(drop, L::lastTime, c.dropTime);
        PutNumber(keep, L::calls, 100), PutNumber(drop, L::calls, 23);
        PutNumber(keep, L::uploads, 1), PutNumber(drop, L::uploads, 2);
        PutNumber(keep, L::downloads, 3), PutNumber(drop, L::downloads, 4);
        // The sum, 120000, is past what two bytes hold, so it also shows that the field's full
        // width is used.
        PutNumber(keep, L::uploadsKb, 50000), PutNumber(drop, L::uploadsKb, 70000);
        PutNumber(keep, L::downloadsKb, 7), PutNumber(drop, L::downloadsKb, 0);
        // Exactly the most the field holds, 65535: the limit itself must be accepted.
        PutNumber(keep, L::messagesPosted, 60000), PutNumber(drop, L::messagesPosted, 5535);
        // Security is not among the summed fields. With 10 and 99, a sum, a copy of the second or
        // the larger of the two would each show.
        PutNumber(keep, L::security, 10), PutNumber(drop, L::security, 99);
        const auto merged = MergedRecord(keep, drop, kToday);
        // The text after << is read only when the assertion fails. On success the variant holds no
        // string, and getting one would throw.
        ASSERT_TRUE(std::holds_alternative<RecordBytesArray>(merged)) << std::get<std::string>(merged);
        const RecordBytesArray& m = std::get<RecordBytesArray>(merged);
        EXPECT_EQ(NumberOf(m, L::calls), 123u);
        EXPECT_EQ(NumberOf(m, L::uploads), 3u);
        EXPECT_EQ(NumberOf(m, L::downloads), 7u);
        EXPECT_EQ(NumberOf(m, L::uploadsKb), 120000u);
        EXPECT_EQ(NumberOf(m, L::downloadsKb), 7u);
        EXPECT_EQ(NumberOf(m, L::messagesPosted), 65535u);
        EXPECT_EQ(TextOf(m, L::firstDate), c.first);
        EXPECT_EQ(TextOf(m, L::lastDate), c.last);
        EXPECT_EQ(TextOf(m, L::lastTime), c.time);
        EXPECT_EQ(NumberOf(m, L::security), 10u) << "every other field of the first stays";
        EXPECT_EQ(TextOf(m, L::name), "Ann Able");
    }
}

// One more than the sum accepted above. The other counts are 0 in both records, so this field
// alone can cause the refusal.
TEST(MergedRecord, ASumPastItsFieldIsRefusedNamingIt) {
    RecordBytesArray keep = Blank();
    RecordBytesArray drop = Blank();
    PutNumber(keep, L::messagesPosted, 60000);
    PutNumber(drop, L::messagesPosted, 5536);
    const auto merged = MergedRecord(keep, drop, kToday);
    ASSERT_TRUE(std::holds_alternative<std::string>(merged));
    EXPECT_EQ(std::get<std::string>(merged), "messages posted would be 65536, more than the 65535 the record holds");
}

// Record 1 and its near namesake, record 2, are the pair to merge; record 3 is deleted already.
std::string FourUsers() {
    std::vector<rig::FixtureUser> users(4);
    users[0].name = "Sysop";
    users[1].name = "Ann Able";
    users[2].name = "Ann Able.";
    users[3].name = "Gone";
    users[3].attributes1 = 0x01;
    std::string file = rig::EncodeFile(users);
    // Counts that add up inside their fields (the rest of a record is filler).
    for (long r : {1L, 2L}) {
        // Low byte first this is 7 + 256 = 263, so a merge gives 526. The length 4 is passed
        // because the literal holds zero bytes, where the string would otherwise end.
        for (const userbase::RecordField* f : {&L::calls, &L::uploads, &L::downloads, &L::uploadsKb, &L::downloadsKb}) {
            file = rig::WithBytes(file, At(r, f->offset), std::string("\x07\x01\x00\x00", 4));
        }
    }
    // 16 and 5, which a merge must turn into 21, or 0x15.
    file = rig::WithBytes(file, At(1, L::messagesPosted.offset), std::string("\x10\x00", 2));
    file = rig::WithBytes(file, At(2, L::messagesPosted.offset), std::string("\x05\x00", 2));
    return file;
}

// The expected file is built from the bytes before the merge and compared whole, so a stray write
// to the sysop or to record 3 would fail too.
TEST(MergeUsers, WritesTheMergedRecordAndDeletesTheSecondAndUndoPutsBothBack) {
    const std::string before = FourUsers();
    rig::Installation inst("", before);
    rig::RecordingGateFace face;
    auto session = OpenWrite(inst.k(), "merge 2 into 1", face);
    ASSERT_TRUE(session);
    const ActedOn acted = MergeUsers(inst.k(), *session, 1, 2, kToday);
    ASSERT_TRUE(session->end(acted.changed));
    EXPECT_EQ(acted.refused, "");
    RecordBytesArray keep{};
    RecordBytesArray drop{};
    std::memcpy(keep.data(), before.data() + At(1, 0), keep.size());
    std::memcpy(drop.data(), before.data() + At(2, 0), drop.size());
    // Uses MergedRecord itself, so what is tested here is how the result reaches the file; its
    // rules have their own tests above.
    const auto merged = std::get<RecordBytesArray>(MergedRecord(keep, drop, kToday));
    std::string expected = rig::WithBytes(before, At(1, 0), std::string(merged.begin(), merged.end()));
    // The old byte with bit 1 added: the second user's other attribute bits must survive.
    expected = rig::WithBytes(expected, At(2, L::attributes1.offset),
                              std::string(1, static_cast<char>(before[static_cast<std::size_t>(At(2, L::attributes1.offset))] | 1)));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    // Checked against a number worked out by hand, 0x10 + 0x05, because the comparison above would
    // agree with a wrong sum as well.
    EXPECT_EQ(static_cast<unsigned char>(inst.Users()[static_cast<std::size_t>(At(1, L::messagesPosted.offset))]), 0x15);

    const auto journal = ReadJournal(inst.k());
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].records.size(), 2u) << "one line a record";
    rig::RecordingGateFace undoFace;
    // The merge's session has ended by now, which frees the gate for the undo.
    auto undo = OpenWrite(inst.k(), UndoDescription(journal[0]), undoFace);
    ASSERT_TRUE(undo);
    // Both records count as put back: the one merged into and the one marked deleted.
    EXPECT_EQ(PutBackChange(inst.k(), journal[0], *undo).putBack, 2);
    ASSERT_TRUE(undo->end(2));
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
}

// The gate opens in each row and MergeUsers itself refuses, so the change is ended with a count of
// 0 and the file is compared with its old bytes.
TEST(MergeUsers, RefusalsWriteNothing) {
    struct Case {
        long keep, drop;
        std::string refused;
    };
    // One row for each reason: the same record twice, a number past the end, a negative one, and a
    // kept user who is deleted. The last works because FourUsers sets the deleted bit on record 3.
    const Case cases[] = {
        {1, 1, "a user cannot be merged into themselves (record 1 twice)"},
        {1, 9, "record 9 is not in the user file (records 0 to 3)"},
        {-1, 2, "record -1 is not in the user file (records 0 to 3)"},
        {3, 1, "record 3, the user kept, is deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        const std::string before = FourUsers();
        rig::Installation inst("", before);
        rig::RecordingGateFace face;
        auto session = OpenWrite(inst.k(), "merge", face);
        ASSERT_TRUE(session);
        const ActedOn acted = MergeUsers(inst.k(), *session, c.keep, c.drop, kToday);
        ASSERT_TRUE(session->end(acted.changed));
        EXPECT_EQ(acted.refused, c.refused);
        EXPECT_EQ(acted.changed, 0);
        EXPECT_EQ(inst.Users(), before);
    }
}

TEST(DeleteUsers, MarksEachDeletedOnceAndUndoPutsThemBack) {
    const std::string before = FourUsers();
    rig::Installation inst("", before);
    rig::RecordingGateFace face;
    auto session = OpenWrite(inst.k(), "delete", face);
    ASSERT_TRUE(session);
    // The user already deleted stands in the middle, so the loop has to pass over record 3 and
    // still reach record 2.
    const ActedOn acted = DeleteUsers(inst.k(), *session, {1, 3, 2});
    ASSERT_TRUE(session->end(acted.changed));
    EXPECT_EQ(acted.changed, 2) << "record 3 was deleted already";
    std::string expected = before;
    for (long r : {1L, 2L}) {
        const auto at = static_cast<std::size_t>(At(r, L::attributes1.offset));
        // Only bit 1 is added to the byte the record had. Record 3 is not in this loop, as its
        // byte must not change.
        expected = rig::WithBytes(expected, At(r, L::attributes1.offset), std::string(1, static_cast<char>(before[at] | 1)));
    }
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
    const auto journal = ReadJournal(inst.k());
    rig::RecordingGateFace undoFace;
    auto undo = OpenWrite(inst.k(), UndoDescription(journal.back()), undoFace);
    ASSERT_TRUE(undo);
    PutBackChange(inst.k(), journal.back(), *undo);
    // The undo is ended before the file is compared; 2 is the number of records it puts back,
    // since record 3 was never written.
    ASSERT_TRUE(undo->end(2));
    EXPECT_EQ(rig::Difference(before, inst.Users()), "");
}

}  // namespace
}  // namespace kestrum::massedit
