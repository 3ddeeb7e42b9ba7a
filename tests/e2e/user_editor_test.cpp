// The user editor of the full-screen program, reached from Run RAMGR where
// RAMGR.EXE is not found: the list found by typing, the form's fields
// saved as exactly their bytes, a rename's index entry, the password on no
// screen and in no journal, and Undo putting back every byte but its.
#include <gtest/gtest.h>

#include <filesystem>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/ra_crc.h"

namespace kestrum {
namespace {

namespace L = userbase::RecordLayout;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::LittleEndian;
using massedit::fixture::TextField;
using massedit::fixture::WithBytes;

// From the title to the editor's list: Run RAMGR, then E at the notice.
constexpr const char* kToEditor = "<Space> <Enter> e ";

// The form's fields in the order Down goes through them.
int FieldIndex(const std::string& name) {
    // Position in this array is the number of Down presses from the top of the form: name is 0 and
    // needs none, security is 1, birth-date is 20. The order must follow the form's, since one
    // entry out of place sends the typed keys of every later field to its neighbour.
    const char* order[] = {"name", "security", "handle", "group", "location", "language", "forward-to",
                           "date-format", "organisation", "address1", "address2", "address3", "comment",
                           "data-phone", "voice-phone", "sex", "lastcall", "last-time", "first-call",
                           "subscription-date", "birth-date", "last-dob-check", "last-password-change", "calls",
                           "uploads", "downloads", "messages-posted", "uploads-kb", "downloads-kb", "credits",
                           "today-kb", "last-read", "pending", "elapsed", "screen-length", "message-area",
                           "file-area", "screen-width", "message-group", "file-group", "deleted", "clear-screen",
                           "page-pause", "ansi", "no-kill", "xfer-priority", "full-screen-editor", "quiet",
                           "hot-keys", "avatar", "full-screen-viewer", "hidden", "page-priority", "no-echo", "guest",
                           "post-bill"};
    // A name found in none of the 56 entries falls through to the flag arithmetic below, which
    // reads its first two characters as a letter and a digit from 1. B3 gives 56 + 1 * 8 + 2 = 66.
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
        if (name == order[i]) return i;
    }
    // A flag: A1 follows the switches.
    return static_cast<int>(std::size(order)) + (name[0] - 'A') * 8 + (name[1] - '1');
}

// Each key ends in a space, so a caller can append the next key or text directly. Zero gives an
// empty string, which leaves the cursor on the name field.
std::string Downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Down> ";
    return keys;
}

// Each test runs the program afresh on the site's files through Start, so what one run saves is
// what the next one finds, and an undo is a second run. Expected files are built by patching the
// bytes SetUp wrote, which makes a stray write anywhere else in the user file fail the comparison
// too.
class UserEditor : public ::testing::Test, protected testkit::Site {
protected:
    std::vector<demo::UserFixture> users;
    // The user file as SetUp wrote it. It must stay untouched during a test, because both the
    // expected changes and the undo are measured against it.
    std::string before;
    std::string index;
    // The initializer may use userDir because the Site base is constructed before this class's own
    // members.
    std::string indexPath = userDir + "/USERSIDX.BBS";

    void SetUp() override {
        WriteConfig();
        // The record numbers 0 to 4 matter: the tests address Alice as record 1 and Carla as
        // record 3, both in the list and in file offsets.
        users.resize(5);
        users[0].name = "The Sysop";
        users[1].name = "Alice Able";
        // The handle has an index entry of its own kind: the rename test expects its CRC to stand
        // unchanged beside the new name's.
        users[1].handle = "Ally";
        users[1].location = "Bergen";
        users[1].security = 10;
        users[1].birthDate = "05-17-70";
        users[1].password = "SECRETONE";
        // Alice's record holds her password in plain text as well as its CRC, so a new password
        // must replace both. Carla's is left without this, for the test where only the CRC may
        // change.
        users[1].storePlainPassword = true;
        users[2].name = "Bob Baker";
        users[3].name = "Carla Able";
        users[4].name = "Dan Deleted";
        // The deleted bit, the same one the F8 test expects to see set in Alice's record.
        users[4].attributes1 = 0x01;
        before = UserBytes(users);
        WriteUsers(before);
        // The index is built from the same users as the user file, so the two agree before the
        // program first runs.
        const std::vector<std::uint8_t> entries = demo::EncodeUserIndex(users);
        index.assign(entries.begin(), entries.end());
        testkit::WriteBytes(indexPath, index);
    }
    // A journal that does not exist reads as empty, so a test can compare with "" to show that no
    // change was recorded.
    std::string Journal() const { return testkit::Exists(journalPath) ? testkit::ReadBytes(journalPath) : ""; }
    // The keys that open Alice Able's form from the list.
    static std::string ToAlice() { return std::string(kToEditor) + "alice <Enter> "; }
};

TEST_F(UserEditor, TheNoticeOffersTheEditorAndAnyOtherKeyGoesBack) {
    // The untouched menu is the reference: the raw dumps compared with it below hold colours as
    // well as characters, so a leftover highlight would fail too.
    const testkit::Run menu = Start("<Space>");
    const testkit::Run waiting = Start("<Space> <Enter>");
    EXPECT_TRUE(waiting.traced("RUN RAMGR.EXE -U"));
    EXPECT_TRUE(waiting.traced("RAN not-found"));
    const std::string notice = "RAMGR.EXE not found - E edits users here, any other key goes back";
    EXPECT_EQ(waiting.text(24, 0, static_cast<int>(notice.size())), notice);
    const testkit::Run back = Start("<Space> <Enter> x");
    EXPECT_EQ(back.dumpRaw, menu.dumpRaw);
    const testkit::Run editor = Start(std::string(kToEditor) + "<Esc>");
    EXPECT_EQ(editor.dumpRaw, menu.dumpRaw) << "the menu as it was after the editor";
}

TEST_F(UserEditor, TypingFindsByAPartOfANameOrHandleOrByNumber) {
    const testkit::Run all = Start(kToEditor);
    EXPECT_EQ(all.text(4, 0, 18), "      0 The Sysop ");
    EXPECT_EQ(all.text(8, 73, 7), "Deleted") << all.dump;
    // The capitals find "Able" in two names, so the search ignores case. The list closes up to
    // records 1 and 3, and the blank third row shows that nothing else matched.
    const testkit::Run part = Start(std::string(kToEditor) + "ABL");
    EXPECT_EQ(part.text(2, 7, 3), "ABL");
    EXPECT_EQ(part.text(4, 0, 19), "      1 Alice Able ");
    EXPECT_EQ(part.text(5, 0, 19), "      3 Carla Able ");
    EXPECT_EQ(part.text(6, 0, 20), std::string(20, ' '));
    const testkit::Run number = Start(std::string(kToEditor) + "2");
    EXPECT_EQ(number.text(4, 0, 18), "      2 Bob Baker ") << number.dump;
    const testkit::Run none = Start(std::string(kToEditor) + "zzz");
    EXPECT_EQ(none.text(22, 1, 16), "No user matches.");
    // The bar follows Down, End and Home; Enter opens the user on it.
    const testkit::Run down = Start(std::string(kToEditor) + "<Down> <Down> <Enter>");
    // The bar starts on record 0, so two Downs put it on record 2.
    EXPECT_EQ(down.text(2, 14, 9), "Bob Baker") << down.dump;
    const testkit::Run end = Start(std::string(kToEditor) + "<End> <Enter>");
    EXPECT_EQ(end.text(2, 14, 11), "Dan Deleted");
}

TEST_F(UserEditor, EachKindOfFieldSavedWritesExactlyItsBytesAndUndoPutsThemBack) {
    // Each row gives the keys for one field and the bytes they must leave at its offset within the
    // record. Numbers are little-endian, and a negative one is two's complement: -7 in four bytes
    // is 0xFFFFFFF9. A switch or flag is one bit of its byte, so B3, the third flag, is 0x04.
    const struct {
        const char* field;
        const char* keys;  // typed on the field
        long offset;
        std::string bytes;
        const char* described;
    } cases[] = {
        {"location", "Oslo", L::location.offset, TextField(L::location, "Oslo"), "location \"Bergen\" -> \"Oslo\""},
        {"security", "20", L::security.offset, LittleEndian(20, 2), "security 10 -> 20"},
        {"credits", "-7", L::credits.offset, LittleEndian(0xFFFFFFF9u, 4), "credits 0 -> -7"},
        {"birth-date", "02-29-00", L::birthDate.offset, TextField(L::birthDate, "02-29-00"),
         "birth-date 05-17-70 -> 02-29-00"},
        {"hidden", "<Space>", L::attributes2.offset, std::string(1, '\x08'), "hidden on"},
        {"B3", "<Space>", L::flagsB.offset, std::string(1, '\x04'), "flag B3 on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string keys = ToAlice() + Downs(FieldIndex(c.field)) + c.keys + " <F10> y";
        const testkit::Run run = Start(keys);
        EXPECT_EQ(run.text(23, 1, 6), "Saved.") << run.dump;
        // At turns a record number and an offset in the record into a file position. Only these
        // bytes may differ from the original file.
        const std::string expected = WithBytes(before, At(1, static_cast<int>(c.offset)), c.bytes);
        EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
        // The line end is part of the search, so the journal must name this one change and nothing
        // after it.
        EXPECT_NE(Journal().find("BEGIN #1 user 1 Alice Able: " + std::string(c.described) + "\r\n"), std::string::npos)
            << Journal();
        // F9 in the list offers the change back.
        const testkit::Run undo = Start(std::string(kToEditor) + "<F9> y");
        EXPECT_NE(testkit::NoticeText(undo).find("1 write put back"), std::string::npos) << undo.dump;
        EXPECT_TRUE(ReadUsers() == before) << Difference(before, ReadUsers());
        // Without the journal the next case's change is numbered #1 again, as the check above
        // expects. The undo has already put the user file back.
        std::filesystem::remove(journalPath);
    }
}

TEST_F(UserEditor, ABadValueIsRefusedInPlaceAndNothingIsWritten) {
    // 70000 does not fit the field's 16 bits. Down tries to leave the field and F10 to save, and
    // neither may get past the refusal.
    const testkit::Run run = Start(ToAlice() + Downs(FieldIndex("security")) + "70000 <Down> <F10>");
    EXPECT_EQ(run.text(23, 1, 22), "Security: 0 to 65535  ") << run.dump;
    EXPECT_EQ(run.text(2, 65, 5), "70000") << "the value stays to be mended";
    // The field's own name is marked where the value was refused.
    const testkit::Run sound = Start(ToAlice() + Downs(FieldIndex("security")) + "20");
    // The raw dump has two bytes a cell, character then attribute, on 80-column rows: row 2,
    // column 52 has its attribute at (2 * 80 + 52) * 2 + 1 = 425.
    const auto attribute = [](const testkit::Run& r, int row, int col) {
        return r.dumpRaw.at(static_cast<std::size_t>((row * 80 + col) * 2 + 1));
    };
    EXPECT_EQ(run.text(2, 52, 8), "Security") << run.dump;
    EXPECT_NE(attribute(run, 2, 52), attribute(sound, 2, 52));
    const testkit::Run date = Start(ToAlice() + Downs(FieldIndex("birth-date")) + "02-30-90 <Down>");
    EXPECT_EQ(date.text(23, 1, 25), "Birth date: no such date ") << date.dump;
    EXPECT_TRUE(ReadUsers() == before);
    EXPECT_EQ(Journal(), "");
}

TEST_F(UserEditor, ARenameKeepsTheIndexInStepAndUndoPutsBothBack) {
    // The form opens on the name, so no Down is needed. The new name belongs to record 2, and the
    // save must be refused before either file is touched.
    const testkit::Run taken = Start(ToAlice() + "Bob <Space> Baker <F10>");
    EXPECT_NE(testkit::NoticeText(taken).find("the name Bob Baker is already record 2's"), std::string::npos)
        << taken.dump;
    EXPECT_TRUE(ReadUsers() == before);

    const testkit::Run run = Start(ToAlice() + "Alice <Space> Zed <F10> y");
    EXPECT_EQ(run.text(23, 1, 6), "Saved.") << run.dump;
    EXPECT_TRUE(ReadUsers() == WithBytes(before, At(1, L::name.offset), TextField(L::name, "Alice Zed")));
    // An index entry is eight bytes, the CRC of the upper-cased name and then that of the handle,
    // so record 1's begins at byte 8.
    const std::string entry = LittleEndian(demo::RaCrc32("ALICE ZED"), 4) + LittleEndian(demo::RaCrc32("ALLY"), 4);
    EXPECT_EQ(Difference(WithBytes(index, 8, entry), testkit::ReadBytes(indexPath)), "");

    const testkit::Run undo = Start(std::string(kToEditor) + "<F9> y");
    EXPECT_NE(testkit::NoticeText(undo).find("put back"), std::string::npos) << undo.dump;
    EXPECT_TRUE(ReadUsers() == before) << Difference(before, ReadUsers());
    EXPECT_EQ(testkit::ReadBytes(indexPath), index);
}

TEST_F(UserEditor, APasswordIsOnNoScreenAndInNoJournalAndStaysThroughUndo) {
    const std::string typing = ToAlice() + Downs(FieldIndex("security")) + "20 <F2> Hush42 <Enter>";
    // The keys stop inside the second entry, before Enter, to catch the screen while the password
    // is being typed. This run saves nothing, so the full run below starts from the original file.
    const testkit::Run asking = Start(typing + " Hush42");
    EXPECT_EQ(asking.dump.find("Hush42"), std::string::npos) << asking.dump;
    EXPECT_NE(asking.dump.find("Again:        ******"), std::string::npos) << asking.dump;

    const testkit::Run run = Start(typing + " Hush42 <Enter> <F10> y");
    EXPECT_EQ(run.text(23, 1, 6), "Saved.") << run.dump;
    std::string expected = WithBytes(before, At(1, L::security.offset), LittleEndian(20, 2));
    // The CRC is taken over the password in capitals, while the plain field keeps the letters as
    // typed.
    const std::string crc = LittleEndian(demo::UpperCrc("HUSH42"), 4);
    expected = WithBytes(expected, At(1, L::passwordCrc.offset), crc);
    expected = WithBytes(expected, At(1, L::plainPassword.offset), TextField(L::plainPassword, "Hush42"));
    EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
    const std::string journal = Journal();
    EXPECT_NE(journal.find("user 1 Alice Able: security 10 -> 20, password changed"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("Hush42"), std::string::npos);
    EXPECT_EQ(journal.find("4875736834"), std::string::npos) << "nor its bytes in hex";
    // Record 1 starts at byte 1016, so its CRC at offset 383 lies at 1016 + 383 = 1399 in the
    // file.
    EXPECT_EQ(journal.find("OFFSET 1399 "), std::string::npos) << "no line for the CRC at 383";

    const testkit::Run undo = Start(std::string(kToEditor) + "<F9> y");
    EXPECT_NE(undo.dump.find("The password stays as it was set"), std::string::npos) << undo.dump;
    // Built from the original file, so security must be back at 10 while both forms of the new
    // password remain.
    std::string kept = WithBytes(before, At(1, L::passwordCrc.offset), crc);
    kept = WithBytes(kept, At(1, L::plainPassword.offset), TextField(L::plainPassword, "Hush42"));
    EXPECT_TRUE(ReadUsers() == kept) << Difference(kept, ReadUsers());
}

// A record that keeps no plain password (the system keeps only CRCs) gets
// only the new CRC: no plain text is written where there was none.
TEST_F(UserEditor, ARecordWithoutAPlainPasswordGetsOnlyTheCrc) {
    const testkit::Run run = Start(std::string(kToEditor) + "carla <Enter> <F2> Quiet9 <Enter> Quiet9 <Enter> <F10> y");
    EXPECT_EQ(run.text(23, 1, 6), "Saved.") << run.dump;
    // Four bytes of record 3 change. A plain password written into its empty field would show up
    // as a difference here.
    const std::string expected =
        WithBytes(before, At(3, L::passwordCrc.offset), LittleEndian(demo::UpperCrc("QUIET9"), 4));
    EXPECT_TRUE(ReadUsers() == expected) << Difference(expected, ReadUsers());
    EXPECT_EQ(Journal().find("Quiet9"), std::string::npos);
}

TEST_F(UserEditor, DeletingIsAskedAndSavedAsTheDeletedSwitch) {
    // Answering n must leave the form unchanged, which the save then confirms by finding nothing
    // to write.
    const testkit::Run no = Start(ToAlice() + "<F8> n <F10>");
    EXPECT_EQ(no.text(23, 1, 16), "Nothing to save.") << no.dump;
    // The first y only turns the switch on in the form; the file changes after F10 and the second
    // y.
    const testkit::Run yes = Start(ToAlice() + "<F8> y <F10> y");
    EXPECT_EQ(yes.text(23, 1, 6), "Saved.") << yes.dump;
    EXPECT_TRUE(ReadUsers() == WithBytes(before, At(1, L::attributes1.offset), std::string(1, '\x01')));
    EXPECT_NE(yes.text(0, 0, 60).find("DELETED"), std::string::npos);
    EXPECT_NE(Journal().find("user 1 Alice Able: deleted on"), std::string::npos);
}

}  // namespace
}  // namespace kestrum
