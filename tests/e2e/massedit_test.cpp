// The security menu's mass changes through the built program: key scripts
// from the title screen, then every byte of USERS.BBS compared with what
// the change should leave; a termination signal in the middle of a scan of
// a full user file; a user file that is read-only or gone.
#include <gtest/gtest.h>

#include <cctype>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;

// Title key, then Right into the security menu, whose bar starts on item 0.
std::string SecurityItem(int item) {
    std::string keys = "<Space> <Right>";
    for (int i = 0; i < item; ++i) keys += " <Down>";
    return keys + " <Enter> ";
}

std::string Repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

std::vector<FixtureUser> SixUsers() {
    return {
        {"Al Hundred", 100, "01-01-70", 0x00, 0x00, {0, 1, 2, 3}},
        {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}},         // Hidden
        {"Cy High", 5000, "03-03-90", 0x22, 0x00, {0xF7, 0x0F, 6, 7}},
        {"Di Five", 500, "04-04-00", 0x33, 0x48, {0, 0x10, 8, 9}},          // Hidden
        {"Ed Five", 500, "05-05-10", 0x44, 0x80, {1, 0x20, 10, 11}},
        {"Flo Low", 5, "06-06-20", 0x55, 0x01, {2, 0x40, 12, 13}},
    };
}

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

// A drive C with RA\CONFIG.RA (user base C:\RA\MSGBASE\) and USERS.BBS, and
// a working folder with USAGE.CFG and KESTRUM.OVR.
class MassEdit : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;

    void SetUp() override {
        WriteConfig();
        PutUsers(EncodeFile(SixUsers(), 500));
    }
    void PutUsers(const std::string& bytes) {
        before = bytes;
        WriteUsers(bytes);
    }
    // Row r of the screen as its code-page bytes (the dump's UTF-8 has
    // several bytes for a frame glyph).
    static std::string Row(const testkit::Run& run, int r) { return run.cells(r, 0, 80); }
    std::string Now() const { return testkit::ReadBytes(usersPath); }
};

TEST_F(MassEdit, CreditsForSecurityAboveHundredAsTheOperatorSeesIt) {
    // The run stops at the end line, waiting for its key.
    const testkit::Run run = Start(SecurityItem(1) + "100 <Enter> <Enter> 500 <Enter>");
    std::string expected = before;
    for (long r : {1, 2, 3, 4}) expected = WithBytes(expected, At(r, R::credits), Bytes({244, 1, 0, 0}));
    EXPECT_EQ(Difference(expected, Now()), "");
    EXPECT_EQ(Row(run, 23).substr(0, 32), "Changed Ed Five                 ");
    EXPECT_EQ(Row(run, 23).substr(40, 37), "Changes Made To 4 Users  Press A Key!");
    EXPECT_EQ(run.attr(23, 64), 15 + 16 * 8);
    EXPECT_TRUE(run.traced("TONE 20 100"));
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
}

TEST_F(MassEdit, TheKeyAfterTheEndLineReturnsToTheSecurityMenu) {
    const testkit::Run run = Start(SecurityItem(1) + "100 <Enter> <Enter> 500 <Enter> <Space>");
    EXPECT_EQ(Row(run, 6).substr(13, 22), " Greater Than Security");
    EXPECT_EQ(run.attr(6, 13), 1 + 16 * 7) << "the bar where it was";
    EXPECT_EQ(Row(run, 23).substr(3, 72),
              " Make Changes To USERS Who's SECURITY Is GREATER Then Security You Enter");
}

struct ChangeCase {
    const char* what;
    std::string keys;  // from the title screen to the end line's key
    std::vector<std::pair<long, std::pair<int, std::string>>> writes;  // record, offset, bytes
    std::string endLine;  // at the column its layout puts it
    int endColumn;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class MassEditChanges : public MassEdit, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MassEditChanges, WriteExactlyTheIntendedBytes) {
    const ChangeCase& c = GetParam();
    const testkit::Run run = Start(c.keys);
    std::string expected = before;
    for (const auto& [record, write] : c.writes) expected = WithBytes(expected, At(record, write.first), write.second);
    EXPECT_EQ(Difference(expected, Now()), "");
    EXPECT_EQ(Row(run, 23).substr(static_cast<std::size_t>(c.endColumn), c.endLine.size()), c.endLine);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
}

// Every byte the change wrote, as (offset in the file, old, new), from the
// journal's RECORD lines; and the END line's count.
struct JournalBytes {
    std::map<long, std::pair<char, char>> bytes;
    std::string endLine;
    bool begun = false;
};

JournalBytes ReadJournalBytes(const std::string& text) {
    JournalBytes j;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(" BEGIN #") == 19) j.begun = true;
        if (line.find(" END #") == 19) j.endLine = line.substr(19);
        std::istringstream words(line);
        std::string record, offsetWord, oldWord, oldHex, newWord, newHex;
        long number = 0, offset = 0;
        if (!(words >> record >> number >> offsetWord >> offset >> oldWord >> oldHex >> newWord >> newHex) ||
            record != "RECORD") {
            continue;
        }
        for (std::size_t i = 0; i < newHex.size() / 2; ++i) {
            j.bytes[offset + static_cast<long>(i)] = {static_cast<char>(std::stoi(oldHex.substr(2 * i, 2), nullptr, 16)),
                                                      static_cast<char>(std::stoi(newHex.substr(2 * i, 2), nullptr, 16))};
        }
    }
    return j;
}

TEST_P(MassEditChanges, AreJournalledByteForByte) {
    const ChangeCase& c = GetParam();
    Start(c.keys);
    const JournalBytes journal = ReadJournalBytes(testkit::ReadBytes(journalPath));
    ASSERT_TRUE(journal.begun);
    std::map<long, std::pair<char, char>> wanted;
    for (const auto& [record, write] : c.writes) {
        for (std::size_t i = 0; i < write.second.size(); ++i) {
            const long at = At(record, write.first) + static_cast<long>(i);
            if (before[static_cast<std::size_t>(at)] != write.second[i]) {
                wanted[at] = {before[static_cast<std::size_t>(at)], write.second[i]};
            }
        }
    }
    // Only the bytes a write changed are told.
    std::map<long, std::pair<char, char>> changed;
    for (const auto& [at, oldAndNew] : journal.bytes) {
        EXPECT_EQ(oldAndNew.first, before[static_cast<std::size_t>(at)]) << "old byte at " << at;
        if (oldAndNew.first != oldAndNew.second) changed[at] = oldAndNew;
    }
    EXPECT_EQ(changed, wanted);
    const std::string count = c.endLine.substr(std::string("Changes Made To ").size());
    const std::string told = count.substr(0, count.find(' ')) +
                             (count.rfind("1 ", 0) == 0 ? " record changed (BEGIN at " : " records changed (BEGIN at ");
    EXPECT_EQ(journal.endLine.substr(journal.endLine.find(' ', 6) + 1).rfind(told, 0), 0u) << journal.endLine;
}

// A caller on line whose record the change would write (named upper-case
// in USERON.BBS, as the BBS compares names): the guard names them and asks
// whether to change their record too. No changes every other record and
// leaves theirs alone, says so in a box and in the journal; Yes writes as
// if nobody were there.
TEST_P(MassEditChanges, LeaveTheRecordOfACallerOnLineAloneUnlessTheSysopSaysYes) {
    const ChangeCase& c = GetParam();
    const long onLine = c.writes.front().first;
    std::string name = SixUsers()[static_cast<std::size_t>(onLine)].name;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string useron(214 * 2, '\0');
    useron[214] = static_cast<char>(name.size());
    useron.replace(215, name.size(), name);
    useron[214 + 72] = 2;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    const testkit::Run asked = Start(c.keys);
    EXPECT_NE(asked.dump.find("Line 2: " + name), std::string::npos) << asked.dump;
    EXPECT_NE(asked.dump.find("Change their records too (y/N)?"), std::string::npos) << asked.dump;
    EXPECT_EQ(Now(), before) << "nothing before the answer";

    const testkit::Run no = Start(c.keys + " n");
    std::string othersOnly = before;
    for (const auto& [record, write] : c.writes) {
        if (record != onLine) othersOnly = WithBytes(othersOnly, At(record, write.first), write.second);
    }
    EXPECT_EQ(Difference(othersOnly, Now()), "");
    EXPECT_NE(no.dump.find("1 RECORD LEFT ALONE"), std::string::npos) << no.dump;
    EXPECT_NE(no.dump.find("Record " + std::to_string(onLine) + ", " +
                           SixUsers()[static_cast<std::size_t>(onLine)].name + ": on line 2"),
              std::string::npos)
        << no.dump;
    // The end line counts the users the change was made to: not theirs.
    PutUsers(before);
    const testkit::Run ended = Start(c.keys + " n <Space>");
    const long count = std::stol(c.endLine.substr(std::string("Changes Made To ").size()));
    const std::string endLine = "Changes Made To " + std::to_string(count - 1) + " Users";
    EXPECT_EQ(Row(ended, 23).substr(static_cast<std::size_t>(c.endColumn), endLine.size()), endLine) << ended.dump;
    const std::string journal = testkit::ReadBytes(journalPath);
    EXPECT_NE(journal.find("SKIPPED " + std::to_string(onLine) + " ON LINE 2 NAME " +
                           SixUsers()[static_cast<std::size_t>(onLine)].name + "\r\n"),
              std::string::npos)
        << journal;

    PutUsers(before);
    Start(c.keys + " y");
    std::string expected = before;
    for (const auto& [record, write] : c.writes) expected = WithBytes(expected, At(record, write.first), write.second);
    EXPECT_EQ(Difference(expected, Now()), "");
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MassEditChanges,
    ::testing::Values(
        ChangeCase{"Credits70000RefusedThen65535", SecurityItem(0) + "500 <Enter> <Enter> 70000 <Enter> 65535 <Enter>",
                   {{3, {R::credits, Bytes({255, 255, 0, 0})}}, {4, {R::credits, Bytes({255, 255, 0, 0})}}},
                   "Changes Made To 2 Users", 40},
        ChangeCase{"Language300RefusedThen255",
                   SecurityItem(2) + "100 <Enter> <Right> <Down> <Down> <Down> <Enter> 300 <Enter> 255 <Enter>",
                   {{5, {R::language, Bytes({255})}}}, "Changes Made To 1 Users", 40},
        ChangeCase{"Group999", SecurityItem(0) + "5000 <Enter> <Right> " + Repeat("<Down>", 4) + "<Enter> 999 <Enter>",
                   {{2, {R::group, Bytes({231, 3})}}}, "Changes Made To 1 Users", 40},
        // Five users above security 5, of whom Bea and Di are Hidden.
        ChangeCase{"HiddenOnForFiveOfWhomTwoHaveIt",
                   SecurityItem(1) + "5 <Enter> " + Repeat("<Down>", 14) + "<Enter> <Right> <Enter>",
                   {{0, {R::attributes2, Bytes({0x08})}}, {2, {R::attributes2, Bytes({0x08})}},
                    {4, {R::attributes2, Bytes({0x88})}}},
                   "Changes Made To 3 Users", 35},
        // Flag 4 of A on for security 100 and above: Bea had it and is
        // still written and counted.
        ChangeCase{"FlagsABit4On",
                   SecurityItem(1) + "99 <Enter> <Right> " + Repeat("<Down>", 5) + "<Enter> " + Repeat("<Right>", 3) +
                       "<Enter>",
                   {{0, {R::flagsA, Bytes({8})}}, {2, {R::flagsA, Bytes({0xFF})}}, {3, {R::flagsA, Bytes({8})}},
                    {4, {R::flagsA, Bytes({9})}}},
                   "Changes Made To 5 Users", 35},
        ChangeCase{"FlagsBOffAll",
                   SecurityItem(2) + "501 <Enter> <Right> " + Repeat("<Down>", 8) + "<Enter> <Left> <Enter>",
                   {{0, {R::flagsB, Bytes({0})}}, {1, {R::flagsB, Bytes({0})}}, {3, {R::flagsB, Bytes({0})}},
                    {4, {R::flagsB, Bytes({0})}}, {5, {R::flagsB, Bytes({0})}}},
                   "Changes Made To 5 Users", 35},
        ChangeCase{"AllFlagsOn", SecurityItem(7) + "y",
                   {{0, {R::flagsA, Bytes({255, 255, 255, 255})}}, {1, {R::flagsA, Bytes({255, 255, 255, 255})}},
                    {2, {R::flagsA, Bytes({255, 255, 255, 255})}}, {3, {R::flagsA, Bytes({255, 255, 255, 255})}},
                    {4, {R::flagsA, Bytes({255, 255, 255, 255})}}, {5, {R::flagsA, Bytes({255, 255, 255, 255})}}},
                   "Changes Made To 6 Users", 35},
        // Born before 2000 counts across the century: on 12-22-2026 only Al
        // (1970) and Bea (1980) are over 40.
        ChangeCase{"AgeAcrossTheCentury", SecurityItem(5) + "40 <Enter> <Down> <Enter> 3 <Enter>",
                   {{0, {R::pending, Bytes({3, 0, 0, 0})}}, {1, {R::pending, Bytes({3, 0, 0, 0})}}}, "Changes Made To 2 Users",
                   40}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MassEdit, ToggleTwiceRestoresEveryByte) {
    const std::string toggle = "100 <Enter> <Right> <Enter> <Enter> <Space>";
    Start(SecurityItem(1) + toggle);
    const std::string once = Now();
    EXPECT_NE(Difference(before, once), "");
    // The second run starts from the backup of the changed file.
    Start(SecurityItem(1) + toggle);
    EXPECT_EQ(Difference(before, Now()), "");
}

TEST_F(MassEdit, AllFlagsRefusedByEveryOtherAnswer) {
    for (const char* answer : {"n", "N", "<Enter>", "<Esc>"}) {
        const testkit::Run run = Start(SecurityItem(8) + answer);
        EXPECT_EQ(Difference(before, Now()), "") << answer;
        EXPECT_FALSE(run.traced("TONE 20 100")) << answer;
        EXPECT_EQ(Row(run, 23).substr(3, 10), "Very POWER") << answer << ": back in the security menu";
    }
}

TEST_F(MassEdit, RestoreBringsBackTheFileAsItStoodAtStart) {
    const testkit::Run run = Start(SecurityItem(0) + "5 <Enter> <Enter> 1 <Enter> <Space> " + Repeat("<Down>", 3) + "<Enter> <Enter> y");
    EXPECT_TRUE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.VEK C:\\RA\\MSGBASE\\USERS.BBS ok"));
    EXPECT_EQ(Difference(before, Now()), "");
    EXPECT_EQ(Row(run, 8).substr(13, 22), " Restore USERS.BBS    ") << "back in the menu";
    EXPECT_EQ(Row(run, 1).find("file(s) copied"), std::string::npos) << "the copy's line is drawn over";
}

TEST_F(MassEdit, UserFileGoneEndsInTheFatalHandler) {
    fs::remove(usersPath);
    // The failed backup's notice takes a key before the main menu.
    const testkit::Run run = Start("<Space> " + SecurityItem(0) + "5 <Enter> <Enter> 1 <Enter>");
    EXPECT_EQ(run.trace.back(), "END fatal 2");
    EXPECT_EQ(Row(run, 0).substr(0, 12), "REMOTEACCESS");
    EXPECT_FALSE(testkit::Exists(usersPath));
    EXPECT_EQ(run.exitStatus, 3) << "a headless run in the fatal handler fails";
}

// ---- runs this test starts itself ---------------------------------------------------

TEST_F(MassEdit, SignalMidScanLeavesEveryRecordChangedOrUntouched) {
    constexpr long kUsers = 65535;
    std::vector<FixtureUser> many(kUsers);
    for (long i = 0; i < kUsers; ++i) {
        many[static_cast<std::size_t>(i)].name = "Big " + std::to_string(i);
        many[static_cast<std::size_t>(i)].security = 10;
    }
    PutUsers(EncodeFile(many));
    // Credits 500 (bytes 244, 1) for everyone: the run is signalled once
    // record 0 has its new credits, long before the scan can end.
    testkit::StartedRun started(testkit::RunOptions(SecurityItem(0) + "10 <Enter> <Enter> 500 <Enter>", work,
                                                    Environment()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool scanning = false;
    while (!scanning && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(usersPath, std::ios::binary);
        in.seekg(R::credits);
        char bytes[2] = {};
        in.read(bytes, 2);
        scanning = in && static_cast<unsigned char>(bytes[0]) == 244 && bytes[1] == 1;
        if (!scanning) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(started.pid(), SIGTERM);
    const testkit::Run run = started.wait();
    ASSERT_TRUE(scanning) << "the scan never began";
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "END signal");
    EXPECT_FALSE(run.dump.empty()) << "the program ended by its own path";

    // Records 0..n-1 changed, the rest untouched, no record in between.
    const std::string after = Now();
    ASSERT_EQ(after.size(), before.size());
    long changed = 0;
    while (changed < kUsers && after.compare(At(changed, R::credits), 4, std::string("\xF4\x01\0\0", 4)) == 0) ++changed;
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, kUsers) << "the signal came after the scan";
    std::string expected = before;
    for (long r = 0; r < changed; ++r) expected.replace(At(r, R::credits), 4, std::string("\xF4\x01\0\0", 4));
    EXPECT_EQ(Difference(expected, after), "");
}

TEST_F(MassEdit, ReadOnlyUserFileEndsInTheFatalHandlerWithNothingWritten) {
    // Root writes whatever a file's mode says, so as root the program runs
    // as the unprivileged user 65534 through setpriv; the fixture folders
    // are opened up for that user, the user file stays read-only.
    ::chmod(usersPath.c_str(), 0444);
    std::vector<std::string> wrapper;
    if (::geteuid() == 0) {
        wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        for (const std::string& d : {root.path(), drive, drive + "/RA", drive + "/RA/MSGBASE", work}) {
            ::chmod(d.c_str(), 0777);
        }
        for (const auto& f : fs::directory_iterator(work)) ::chmod(f.path().c_str(), 0644);
        ::chmod((drive + "/RA/CONFIG.RA").c_str(), 0644);
    }
    for (int item : {0, 7}) {
        const std::string keys = item == 7 ? SecurityItem(7) + "y" : SecurityItem(0) + "5 <Enter> <Enter> 1 <Enter>";
        const testkit::Run run = Start(keys, wrapper);
        ASSERT_FALSE(run.trace.empty()) << item << ": " << run.stderrText;
        EXPECT_EQ(run.trace.back(), "END fatal 5") << item;
        EXPECT_EQ(Row(run, 0).substr(0, 12), "REMOTEACCESS") << item;
        EXPECT_EQ(Now(), before) << item;
    }
}

}  // namespace
}  // namespace kestrum
