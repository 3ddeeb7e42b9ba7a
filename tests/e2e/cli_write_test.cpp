// The mass changes from the command line through the built program: every
// write command leaves USERS.BBS byte for byte as the same change made
// through the menus does; --dry-run names whom the menus' change writes and
// writes nothing; the backup, the journal, the guard against callers on
// line and the refusal to write unasked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "userbase/field_table.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::Difference;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;

// Makes the same change twice from the same starting bytes, once by keys through the menus and
// once by a command, and compares the files and the journalled records. The parameter list holds
// the pairs of keys and command; between the two runs Reset puts the work folder, the backup and
// the user file back, so results of the first run must be read before it. The plain tests then
// cover several fields in one change, callers on line, a failing backup and bad values. Security
// and ages are spread so that the limits used in the pairs leave some users in and others out.
std::vector<FixtureUser> SixUsers() {
    return {
        {"Al Hundred", 100, "01-01-70", 0x00, 0x00, {0, 1, 2, 3}},
        {"Bea Above", 101, "02-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}},
        {"Cy High", 5000, "03-03-90", 0x22, 0x00, {0xF7, 0x0F, 6, 7}},
        {"Di Five", 500, "04-04-00", 0x33, 0x48, {0, 0x10, 8, 9}},
        {"Ed Five", 500, "05-05-10", 0x44, 0x80, {1, 0x20, 10, 11}},
        {"Flo Low", 5, "06-06-20", 0x55, 0x01, {2, 0x40, 12, 13}},
    };
}

// Title key, then Right into the security menu, down to the item.
std::string SecurityItem(int item) {
    // Items count from 0 at the top: item 2 gives "<Space> <Right> <Down> <Down> <Enter> ". The
    // space at the end lets a test append its own keys directly.
    std::string keys = "<Space> <Right>";
    for (int i = 0; i < item; ++i) keys += " <Down>";
    return keys + " <Enter> ";
}

// Each key is followed by a space, so the result can stand right before the next key.
std::string Repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key + " ";
    return keys;
}

// The record numbers a journal's RECORD lines name.
std::set<long> JournalledRecords(const std::string& journal) {
    std::set<long> records;
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        // Only lines that start with RECORD count, not the BEGIN and END lines. The number begins
        // after the seven characters of the prefix and stol stops at its end; the set merges a
        // record named more than once.
        if (line.rfind("RECORD ", 0) == 0) records.insert(std::stol(line.substr(7)));
    }
    return records;
}

// A journal's RECORD lines as they stand (record, offset, old and new
// bytes, name), in order.
std::vector<std::string> RecordLines(const std::string& journal) {
    std::vector<std::string> lines;
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("RECORD ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The record numbers of a --dry-run listing (after its header).
std::set<long> Listed(const std::string& text) {
    std::set<long> records;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    // Each pass reads the number that opens a line and skips the rest, up to the end of the text.
    for (long r; in >> r; std::getline(in, line)) records.insert(r);
    return records;
}

struct SameChange {
    const char* what;
    std::vector<std::string> command;  // after the program's name
    std::string keys;                  // the same change through the menus, from the title screen
};

// GoogleTest finds this by argument-dependent lookup and names the change in a failure; without it
// the parameter would be printed as raw bytes.
void PrintTo(const SameChange& c, std::ostream* os) { *os << c.what; }

class CliWrites : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        before = EncodeFile(Users(), 500);
        WriteUsers(before);
    }
    virtual std::vector<FixtureUser> Users() const { return SixUsers(); }

    // The change through the menus, then from the command line on the
    // same file: the same bytes, the same records journalled.
    void ExpectTheMenusBytes(const SameChange& c) {
        const testkit::Run menus = Start(c.keys);
        ASSERT_EQ(menus.trace.back(), "END keys-exhausted");
        const std::string byMenus = ReadUsers();
        ASSERT_NE(Difference(before, byMenus), "") << "the menus' change changed something";
        const std::set<long> written = JournalledRecords(Journal());
        const std::vector<std::string> menuLines = RecordLines(Journal());

        Reset();
        std::vector<std::string> command = c.command;
        command.push_back("--yes");
        const testkit::Run cli = Cli(command);
        EXPECT_EQ(cli.exitStatus, 0) << cli.stderrText;
        EXPECT_EQ(Difference(byMenus, ReadUsers()), "");
        EXPECT_EQ(testkit::ReadBytes(backupPath), before) << "the start-up backup came first";
        EXPECT_EQ(RecordLines(Journal()), menuLines) << "the same journal lines, one a record";
        EXPECT_EQ(written.size(), menuLines.size()) << "one line a record";
        EXPECT_NE(cli.stdoutText.find("Changed " + std::to_string(written.size()) + " of "), std::string::npos)
            << cli.stdoutText;
    }

    // --dry-run names the records the menus' change journals, and writes
    // nothing.
    void ExpectADryRunNamesThem(const SameChange& c) {
        Start(c.keys);
        const std::set<long> written = JournalledRecords(Journal());

        Reset();
        std::vector<std::string> command = c.command;
        command.push_back("--dry-run");
        const testkit::Run dry = Cli(command);
        EXPECT_EQ(dry.exitStatus, 0) << dry.stderrText;
        EXPECT_EQ(Listed(dry.stdoutText), written) << dry.stdoutText;
        EXPECT_EQ(Difference(before, ReadUsers()), "");
        EXPECT_FALSE(testkit::Exists(backupPath));
        EXPECT_FALSE(testkit::Exists(journalPath));
        EXPECT_FALSE(testkit::Exists(datedDir));
    }
    void Reset() {
        std::filesystem::remove_all(work);
        MakeWorkFolder(work);
        std::filesystem::remove(backupPath);
        std::filesystem::remove(journalPath);
        std::filesystem::remove_all(datedDir);
        WriteUsers(before);
    }
    // The menus' runs are dated 12-22-2026; so are these.
    testkit::Run Cli(std::vector<std::string> command) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        return Command(command);
    }
    std::string Journal() const { return testkit::ReadBytes(journalPath); }
};

// Joins the fixture with the parameter, so each pair below runs through both TEST_P bodies.
class CliWritesLikeTheMenus : public CliWrites, public ::testing::WithParamInterface<SameChange> {};

TEST_P(CliWritesLikeTheMenus, EveryByteAsTheMenusWriteIt) { ExpectTheMenusBytes(GetParam()); }

// Each change's RECORD lines, by change number.
std::map<int, int> RecordLinesPerChange(const std::string& journal) {
    std::map<int, int> lines;
    int change = 0;
    std::istringstream in(journal);
    for (std::string line; std::getline(in, line);) {
        const auto begin = line.find(" BEGIN #");
        if (begin != std::string::npos) lines[change = std::stoi(line.substr(begin + 8))] = 0;
        if (line.rfind("RECORD ", 0) == 0) ++lines[change];
    }
    return lines;
}

TEST_F(CliWrites, SaysHowManyWereSelectedAndChangedAndJournalsOnlyTheChanged) {
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::string said;
    };
    // Of the six, Cy and Flo already have flag A2, Bea and Di are hidden.
    const Case cases[] = {
        {"credits for all", {"set", "credits=500", "--where", "all"}, "Changed 6 of 6 selected users: credits = 500\n"},
        {"the same again", {"set", "credits=500", "--where", "all"},
         "None of 6 users selected would change (credits = 500); nothing written.\n"},
        {"A2 where two have it", {"flag", "A2", "on", "--where", "all"}, "Changed 4 of 6 selected users: flag A2 on\n"},
        {"hidden off where two have it", {"switch", "hidden", "off", "--where", "security>=100"},
         "Changed 2 of 5 selected users: hidden off\n"},
    };
    std::map<int, int> expected;
    int change = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> command = c.command;
        command.push_back("--yes");
        const testkit::Run run = Cli(command);
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(run.stdoutText, c.said);
        const std::string said = c.said;
        if (said.rfind("Changed ", 0) == 0) expected[++change] = std::stoi(said.substr(8));
        EXPECT_EQ(RecordLinesPerChange(Journal()), expected) << Journal();
    }
}

TEST_P(CliWritesLikeTheMenus, ADryRunNamesWhomTheChangeWritesAndWritesNothing) { ExpectADryRunNamesThem(GetParam()); }

// Each entry pairs a command with the keys for the same change, and the keys must be kept in step
// with the menus. Items 0, 1 and 2 compare security by =, > and <, items 4, 5 and 6 compare age
// likewise, and 7 and 8 set all flags on and off. Within a row of flags <Right> moves on by one:
// three for A4, seven for D8. On 12-22-2026 age=26 finds only Di, born in 2000. The names have to
// be unique and made of letters and digits, as they become test names.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, CliWritesLikeTheMenus,
    ::testing::Values(
        SameChange{"Credits", {"set", "credits=500", "--where", "security>100"},
                   SecurityItem(1) + "100 <Enter> <Enter> 500 <Enter>"},
        SameChange{"PendingByAge", {"set", "pending=3", "--where", "age>40"},
                   SecurityItem(5) + "40 <Enter> <Down> <Enter> 3 <Enter>"},
        SameChange{"Security", {"set", "security=20", "--where", "security=5"},
                   SecurityItem(0) + "5 <Enter> <Down> <Down> <Enter> 20 <Enter>"},
        SameChange{"ScreenLength", {"set", "screen-length=24", "--where", "security<500"},
                   SecurityItem(2) + "500 <Enter> <Right> <Down> <Enter> 24 <Enter>"},
        SameChange{"LastDobCheck", {"set", "last-dob-check=7", "--where", "age<30"},
                   SecurityItem(6) + "30 <Enter> <Right> <Down> <Down> <Enter> 7 <Enter>"},
        SameChange{"Language", {"set", "language=255", "--where", "security<100"},
                   SecurityItem(2) + "100 <Enter> <Right> " + Repeat("<Down>", 3) + "<Enter> 255 <Enter>"},
        SameChange{"Group", {"set", "group=999", "--where", "security=5000"},
                   SecurityItem(0) + "5000 <Enter> <Right> " + Repeat("<Down>", 4) + "<Enter> 999 <Enter>"},
        SameChange{"HiddenOn", {"switch", "hidden", "on", "--where", "security>5"},
                   SecurityItem(1) + "5 <Enter> " + Repeat("<Down>", 14) + "<Enter> <Right> <Enter>"},
        SameChange{"DeletedOff", {"switch", "deleted", "off", "--where", "security<5000"},
                   SecurityItem(2) + "5000 <Enter> " + Repeat("<Down>", 3) + "<Enter> <Right> <Right> <Enter>"},
        SameChange{"PostBillToggled", {"switch", "post-bill", "toggle", "--where", "security=500"},
                   SecurityItem(0) + "500 <Enter> <Right> <Enter> <Enter>"},
        SameChange{"AnsiOnByAge", {"switch", "ansi", "on", "--where", "age<40"},
                   SecurityItem(6) + "40 <Enter> " + Repeat("<Down>", 6) + "<Enter> <Right> <Enter>"},
        SameChange{"FlagA4On", {"flag", "A4", "on", "--where", "security>99"},
                   SecurityItem(1) + "99 <Enter> <Right> " + Repeat("<Down>", 5) + "<Enter> " + Repeat("<Right>", 3) +
                       "<Enter>"},
        SameChange{"FlagRowBOff", {"flag", "b", "off", "--where", "security<501"},
                   SecurityItem(2) + "501 <Enter> <Right> " + Repeat("<Down>", 8) + "<Enter> <Left> <Enter>"},
        SameChange{"FlagD8OnByAge", {"flag", "D8", "on", "--where", "age=26"},
                   SecurityItem(4) + "26 <Enter> <Right> " + Repeat("<Down>", 11) + "<Enter> " + Repeat("<Right>", 7) +
                       "<Enter>"},
        SameChange{"AllFlagsOn", {"flags", "on"}, SecurityItem(7) + "y"},
        SameChange{"AllFlagsOff", {"flags", "off"}, SecurityItem(8) + "y"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- every entry of the field table ----------------------------------------------

// Attributes and flags of two patterns that share no bit, the users taking
// turns: every selection below holds both, so each switch and flag is on
// for some selected user and off for another whatever the bit.
std::vector<FixtureUser> TwoPatternUsers() {
    std::vector<FixtureUser> users = SixUsers();
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::uint8_t mine = i % 2 == 0 ? 0x5A : 0xA5;
        const std::uint8_t other = static_cast<std::uint8_t>(~mine);
        users[i].attributes1 = mine;
        users[i].attributes2 = other;
        users[i].flags = {mine, other, mine, other};
    }
    return users;
}

// The security menu's item and value, and the same selection as --where
// (on 12-22-2026 the six are 56, 46, 36, 26, 16 and 6 years old).
struct MenuSelection {
    int item;
    const char* value;
    const char* where;
};
constexpr MenuSelection kSelections[] = {
    {1, "100", "security>100"}, {0, "500", "security=500"}, {2, "500", "security<500"},
    {5, "40", "age>40"},        {6, "40", "age<40"},        {6, "30", "age<30"},
};

// From the field menu's arrival (its first entry lit) to Enter on the
// entry's place: across to its column, down to its row.
std::string ToPlace(const userbase::EditableField& field) {
    int leftColumn = field.column;
    int topRow = field.row;
    for (const auto& f : userbase::kEditableFields) leftColumn = std::min(leftColumn, f.column);
    for (const auto& f : userbase::kEditableFields) {
        if (f.column == field.column) topRow = std::min(topRow, f.row);
    }
    return (field.column == leftColumn ? "" : "<Right> ") + Repeat("<Down>", field.row - topRow) + "<Enter> ";
}

// "hiddenonWhereageUnder40": letters and digits only, as test names are.
std::string CaseName(const std::string& text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        if (c == '>') name += "Over";
        if (c == '<') name += "Under";
        if (c == '=') name += "Is";
    }
    return name;
}

// One change per entry: a number set to its largest value; a switch turned
// on, off or over in turn; a flag row's single flags and ALL in turn. The
// selections take turns too.
std::vector<SameChange> EveryField() {
    static std::vector<std::string> names;  // the cases' names live as long as the cases
    std::vector<SameChange> cases;
    names.reserve(userbase::kEditableFields.size());
    for (std::size_t i = 0; i < userbase::kEditableFields.size(); ++i) {
        const userbase::EditableField& f = userbase::kEditableFields[i];
        const MenuSelection& sel = kSelections[i % std::size(kSelections)];
        std::string keys = SecurityItem(sel.item) + sel.value + " <Enter> " + ToPlace(f);
        std::vector<std::string> command;
        std::string name;
        switch (f.kind) {
            case userbase::EditKind::Number: {
                const std::string value = std::to_string(f.number.largest);
                keys += value + " <Enter>";
                command = {"set", std::string(f.name) + "=" + value};
                name = std::string(f.name);
                break;
            }
            case userbase::EditKind::Switch: {
                // The selector starts on TOGGLE; ON is one step right, OFF two.
                const char* how[] = {"toggle", "on", "off"};
                const std::size_t choice = i % 3;
                keys += Repeat("<Right>", static_cast<int>(choice)) + "<Enter>";
                command = {"switch", std::string(f.name), how[choice]};
                name = std::string(f.name) + how[choice];
                break;
            }
            case userbase::EditKind::FlagRow: {
                // The selector starts on flag 1; ALL is one step left of it.
                const bool all = i % 3 == 1;
                const int bit = static_cast<int>(i * 3 % 8);
                keys += all ? "<Left> <Enter>" : Repeat("<Right>", bit) + "<Enter>";
                const std::string flag = std::string(1, f.letter) + (all ? "" : std::to_string(bit + 1));
                command = {"flag", flag, f.on ? "on" : "off"};
                name = "Flag" + flag + (f.on ? "On" : "Off");
                break;
            }
        }
        command.insert(command.end(), {"--where", sel.where});
        names.push_back(CaseName(name + "Where" + sel.where));
        cases.push_back({names.back().c_str(), command, keys});
    }
    return cases;
}

class CliWritesEveryFieldLikeTheMenus : public CliWritesLikeTheMenus {
protected:
    std::vector<FixtureUser> Users() const override { return TwoPatternUsers(); }
};

TEST_P(CliWritesEveryFieldLikeTheMenus, EveryByteAsTheMenusWriteIt) { ExpectTheMenusBytes(GetParam()); }

TEST_P(CliWritesEveryFieldLikeTheMenus, ADryRunNamesWhomTheChangeWritesAndWritesNothing) {
    ExpectADryRunNamesThem(GetParam());
}

INSTANTIATE_TEST_SUITE_P(FieldTable, CliWritesEveryFieldLikeTheMenus, ::testing::ValuesIn(EveryField()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(CliWrites, SeveralFieldsAtOnceAreOneChangeOfEachChosenUser) {
    const testkit::Run run = Cli({"set", "credits=70", "security=11", "--where", "security=500", "--yes"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    std::string expected = before;
    for (long r : {3, 4}) {
        expected = massedit::fixture::WithBytes(expected, massedit::fixture::At(r, R::credits), std::string("F\0\0\0", 4));
        expected = massedit::fixture::WithBytes(expected, massedit::fixture::At(r, R::security), std::string("\x0B\0", 2));
    }
    EXPECT_EQ(Difference(expected, ReadUsers()), "");
    const std::string journal = Journal();
    EXPECT_NE(journal.find(" BEGIN #1 where security=500: credits = 70, security = 11\r\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find(" END #1 2 records changed ("), std::string::npos) << journal;
}

TEST_F(CliWrites, NothingIsWrittenUnaskedOrWhoIsOnLineUnknown) {
    const std::vector<std::string> change{"set", "credits=1", "--where", "all"};
    // Standard input is /dev/null, not a terminal to ask on.
    const testkit::Run unasked = Cli(change);
    EXPECT_EQ(unasked.exitStatus, 2);
    EXPECT_NE(unasked.stderrText.find("give --yes"), std::string::npos) << unasked.stderrText;

    std::vector<std::string> yes = change;
    yes.push_back("--yes");
    testkit::WriteBytes(drive + "/RA/USERON.BBS", std::string(215, '\0'));  // not whole records
    const testkit::Run unknown = Cli(yes);
    EXPECT_EQ(unknown.exitStatus, 3);
    EXPECT_NE(unknown.stderrText.find("is not a whole number of 214-byte records"), std::string::npos)
        << unknown.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_FALSE(testkit::Exists(journalPath));
    EXPECT_FALSE(testkit::Exists(backupPath));
}

// Cy High on line (listed "cy  high": the BBS upper-cases and folds
// doubled spaces), and a caller with no record here: every change of
// records writes every selected user but Cy, says so and journals it;
// --force-online writes Cy too and says the change is lost at log-off. A
// restore cannot leave one record alone and is refused.
TEST_F(CliWrites, TheRecordOfACallerOnLineIsLeftAlone) {
    std::string useron(214 * 2, '\0');
    useron[0] = 8;
    useron.replace(1, 8, "cy  high");
    useron[72] = 2;
    useron[214] = 8;
    useron.replace(215, 8, "Zed Zulu");
    useron[214 + 72] = 5;
    testkit::WriteBytes(drive + "/RA/USERON.BBS", useron);
    struct Case {
        std::vector<std::string> command;
        long offset;           // in each record
        std::string bytes;     // what every user but Cy ends with there
        std::string changed;   // the change's line
    };
    const Case cases[] = {
        {{"set", "credits=1", "--where", "all"}, R::credits, std::string("\x01\0\0\0", 4),
         "Changed 5 of 6 selected users: credits = 1"},
        {{"flags", "on"}, R::flagsA, "\xFF\xFF\xFF\xFF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        WriteUsers(before);
        std::vector<std::string> command = c.command;
        command.push_back("--yes");
        const testkit::Run run = Cli(command);
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_NE(run.stdoutText.find(c.changed), std::string::npos) << run.stdoutText;
        EXPECT_NE(run.stdoutText.find("Left alone 1 record: record 2 Cy High (on line 2)\n"), std::string::npos)
            << run.stdoutText;
        std::string expected = before;
        for (long r : {0, 1, 3, 4, 5}) expected = WithBytes(expected, At(r, c.offset), c.bytes);
        EXPECT_EQ(Difference(expected, ReadUsers()), "");
        const std::string journal = testkit::ReadBytes(journalPath);
        EXPECT_NE(journal.rfind("SKIPPED 2 ON LINE 2 NAME Cy High\r\n"), std::string::npos) << journal;

        WriteUsers(before);
        command.push_back("--force-online");
        const testkit::Run forced = Cli(command);
        EXPECT_EQ(forced.exitStatus, 0) << forced.stderrText;
        EXPECT_NE(forced.stderrText.find("line 2: cy  high, line 5: Zed Zulu"), std::string::npos) << forced.stderrText;
        EXPECT_NE(forced.stderrText.find("lost for each of them when they log off"), std::string::npos)
            << forced.stderrText;
        EXPECT_EQ(forced.stdoutText.find("Left alone"), std::string::npos) << forced.stdoutText;
        expected = WithBytes(expected, At(2, c.offset), c.bytes);
        EXPECT_EQ(Difference(expected, ReadUsers()), "");
    }
    WriteUsers(before);
    const testkit::Run restore = Cli({"restore", "--yes"});
    EXPECT_EQ(restore.exitStatus, 3) << restore.stderrText;
    EXPECT_NE(restore.stderrText.find("callers are on line"), std::string::npos) << restore.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
}

TEST_F(CliWrites, ABackupThatFailsStopsTheWrite) {
    // USERS.VEK's name taken by a folder: the backup cannot be renamed there.
    std::filesystem::create_directories(backupPath + "/in-the-way");
    const testkit::Run run = Cli({"flags", "on", "--yes"});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_NE(run.stderrText.find("the backup of the user file failed"), std::string::npos) << run.stderrText;
    EXPECT_EQ(Difference(before, ReadUsers()), "");
    EXPECT_FALSE(testkit::Exists(journalPath));
}

TEST_F(CliWrites, BadValuesAndNamesExitTwoAndWriteNothing) {
    // Most numbers lie just outside their range: 65536 is one more than two bytes hold, 1000 one
    // above the limit for group, -1 one below zero. For flags the letter ends at D and the number
    // at 8, and toggle is for switches alone.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"set", "credits=65536", "--where", "all"}, "credits wants a whole number from 0 to 65535, not \"65536\""},
        {{"set", "group=1000", "--where", "all"}, "group wants a whole number from 0 to 999"},
        {{"set", "screen-length=-1", "--where", "all"}, "screen-length wants a whole number from 0 to 99"},
        {{"set", "shoes=1", "--where", "all"}, "is not FIELD=VALUE"},
        {{"switch", "invisible", "on", "--where", "all"}, "unknown switch \"invisible\""},
        {{"switch", "hidden", "maybe", "--where", "all"}, "on, off or toggle"},
        {{"flag", "E1", "on", "--where", "all"}, "a flag A1 to D8, or a row A to D"},
        {{"flag", "A9", "on", "--where", "all"}, "a flag A1 to D8"},
        {{"flag", "A1", "toggle", "--where", "all"}, "on or off"},
        {{"flags", "maybe"}, "on or off"},
        {{"set", "credits=1", "--where", "security>"}, "--where: security > wants a number"},
    };
    for (const auto& [command, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> yes = command;
        // Without --yes these runs would end with status 2 for that reason alone, and the test
        // could not tell the causes apart by status.
        yes.push_back("--yes");
        const testkit::Run run = Cli(yes);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.stderrText.find(message), std::string::npos) << run.stderrText;
        // Checked after each case, so a bad value is found before any record is written.
        EXPECT_EQ(Difference(before, ReadUsers()), "");
    }
}

}  // namespace
}  // namespace kestrum
