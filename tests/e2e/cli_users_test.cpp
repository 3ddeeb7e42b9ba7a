// `kestrum users` and the --where expressions through the built program:
// what an expression selects against a plain loop over the records, the
// listing in its three forms read back by Python's csv and json modules, a
// bad expression pointed at, and the installation found or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

namespace R = userbase::UserRecord;
using massedit::fixture::At;
using massedit::fixture::EncodeFile;
using massedit::fixture::FixtureUser;
using massedit::fixture::WithBytes;

// Year and Decode carry this date's year and month as the plain numbers 2026 and 6, so a change
// here has to be made there too.
constexpr const char* kToday = "06-15-2026";

// Birth dates on both sides of the century and of the month of kToday; one
// not a date. Attributes 2 bit 3 is Hidden, attributes 1 bit 0 Deleted.
std::vector<FixtureUser> SevenUsers() {
    // Each row is name, security, birth date, the two attribute bytes and the flag bytes A to D.
    // The security values sit on both sides of the limits tested, such as 100 and 101, and two
    // users share 500. Records 1, 3, 5 and 6 are deleted, and 1, 3 and 6 hidden.
    return {
        {"Al Hundred", 100, "01-01-70", 0x00, 0x00, {0, 1, 2, 3}},
        {"Bea Above", 101, "07-02-80", 0x11, 0x08, {8, 0xFF, 4, 5}},
        {"Cy High", 5000, "03-03-90", 0x22, 0x00, {0xF7, 0x0F, 6, 7}},
        {"Di Five", 500, "06-04-00", 0x33, 0x48, {0, 0x10, 8, 9}},
        {"Ed Five", 500, "12-05-10", 0x44, 0x80, {1, 0x20, 10, 11}},
        {"Flo Low", 5, "06-06-26", 0x55, 0x01, {2, 0x40, 12, 13}},
        {"Gus Nodate", 10, "  -  -  ", 0x01, 0x09, {4, 0, 0, 0x80}},
    };
}

// One last call a record, in the order of SevenUsers. Month 13 and the blanks are no dates;
// 02-29-96 is one, a leap day. SetUp writes as many as there are here, so the two lists must stay
// the same length.
const char* const kLastCalls[] = {"12-31-24", "01-01-25", "06-15-26", "02-29-96", "13-01-25", "01-02-03", "        "};

// The fields a plain loop reads, decoded here on their own.
struct Plain {
    // An age or last call that could not be read stays empty, and the comparisons in the test
    // below are then false, so such a user is not selected even by !=.
    long security;
    std::optional<long> age;
    std::optional<long> lastCall;  // YYYYMMDD
    std::uint8_t attributes1, attributes2;
    std::array<std::uint8_t, 4> flags;
};

// Reads two digits at a position, or nothing if either is no digit. The caller makes sure that
// both positions are inside the string. The cast is needed because isdigit is undefined for most
// negative values, which a char above 0x7F can be.
std::optional<long> Digits2(const std::string& s, std::size_t at) {
    if (!std::isdigit(static_cast<unsigned char>(s[at])) || !std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
        return std::nullopt;
    }
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// A year after today's belongs to the last century: 26 gives 2026, while 27 would give 2027 and so
// becomes 1927.
long Year(long yy) { return 2000 + yy > 2026 ? 1900 + yy : 2000 + yy; }

Plain Decode(const std::string& file, long r) {
    const std::string rec = file.substr(static_cast<std::size_t>(At(r, 0)), 1016);
    auto byte = [&](int at) { return static_cast<std::uint8_t>(rec[static_cast<std::size_t>(at)]); };
    Plain p{byte(R::security) | byte(R::security + 1) << 8, {}, {}, byte(R::attributes1), byte(R::attributes2),
            {byte(R::flagsA), byte(R::flagsB), byte(R::flagsC), byte(R::flagsD)}};
    const std::string birth = rec.substr(R::birthDate, 8);
    // One year less if the birthday's month is still ahead: 12-05-10 gives 2026 - 2010 - 1 = 15.
    // The day is not looked at, so a fixture born in June needs a day up to the 15th.
    if (auto m = Digits2(birth, 0), y = Digits2(birth, 6); m && y) p.age = 2026 - Year(*y) - (*m > 6 ? 1 : 0);
    const std::string last = rec.substr(426, 8);
    // A last call counts only if that day exists. Month 13 is stopped here, before it could index
    // past the table of days, and February gets 29 days by the full Gregorian rule, which lets
    // 02-29-96 through.
    if (auto m = Digits2(last, 0), d = Digits2(last, 3), y = Digits2(last, 6); m && d && y && *m >= 1 && *m <= 12 && *d >= 1) {
        const long year = Year(*y);
        const int days[] = {31, (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28, 31, 30, 31, 30,
                            31, 31, 30, 31, 30, 31};
        // Packed as YYYYMMDD, dates compare as plain numbers: 2025-01-01 is 2025 * 10000 + 1 * 100
        // + 1 = 20250101.
        if (*d <= days[*m - 1]) p.lastCall = year * 10000 + *m * 100 + *d;
    }
    return p;
}

class CliUsers : public ::testing::Test, protected testkit::Site {
protected:
    std::string users;
    void SetUp() override {
        WriteConfig();
        users = EncodeFile(SevenUsers());
        for (long r = 0; r < static_cast<long>(std::size(kLastCalls)); ++r) {
            users = WithBytes(users, At(r, 426), kLastCalls[r]);
        }
        WriteUsers(users);
    }
    // Puts the subcommand and the fixed date ahead of the given options, so ages and centuries do
    // not change with the host's clock.
    testkit::Run Users(std::vector<std::string> args) const {
        args.insert(args.begin(), {"users", "--today", kToday});
        return Command(args);
    }
    // The record numbers of a text listing's rows.
    static std::set<long> Listed(const std::string& text) {
        std::set<long> records;
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);  // the header
        // Reading a number skips the blanks that pad it, and the rest of the line is then thrown
        // away. The loop ends with the text, or at a line that does not begin with a number.
        for (long r; in >> r; std::getline(in, line)) records.insert(r);
        return records;
    }
};

struct Selection {
    const char* expression;
    std::function<bool(const Plain&)> plain;
};

TEST_F(CliUsers, ExpressionsSelectWhatAPlainLoopSelects) {
    // The pair with and without parentheses settles that `and` binds tighter than `or`. Records 1,
    // 3 and 6 are hidden, A1 is on in 2 and 4, and security is below 100 in 5 and 6. Without
    // parentheses the result is 1, 3 and 6; with them it is 6 alone. "DELETED" and "a4" show that
    // case does not matter. "age!=16" leaves out record 6, whose birth date is no date.
    const Selection cases[] = {
        {"security>100", [](const Plain& p) { return p.security > 100; }},
        {"security>=100", [](const Plain& p) { return p.security >= 100; }},
        {"security = 500", [](const Plain& p) { return p.security == 500; }},
        {"security!=500", [](const Plain& p) { return p.security != 500; }},
        {"security<=10", [](const Plain& p) { return p.security <= 10; }},
        {"age>40", [](const Plain& p) { return p.age && *p.age > 40; }},
        {"age<26", [](const Plain& p) { return p.age && *p.age < 26; }},
        {"age=0", [](const Plain& p) { return p.age && *p.age == 0; }},
        {"age!=16", [](const Plain& p) { return p.age && *p.age != 16; }},
        {"hidden", [](const Plain& p) { return (p.attributes2 & 8) != 0; }},
        {"not hidden", [](const Plain& p) { return (p.attributes2 & 8) == 0; }},
        {"DELETED", [](const Plain& p) { return (p.attributes1 & 1) != 0; }},
        {"a4", [](const Plain& p) { return (p.flags[0] & 8) != 0; }},
        {"D8 or C1", [](const Plain& p) { return (p.flags[3] & 128) != 0 || (p.flags[2] & 1) != 0; }},
        {"hidden or A1 and security<100",
         [](const Plain& p) { return (p.attributes2 & 8) != 0 || ((p.flags[0] & 1) != 0 && p.security < 100); }},
        {"(hidden or A1) and security<100",
         [](const Plain& p) { return ((p.attributes2 & 8) != 0 || (p.flags[0] & 1) != 0) && p.security < 100; }},
        {"not (deleted or guest) and security>5",
         [](const Plain& p) { return !((p.attributes1 & 1) != 0 || (p.attributes2 & 64) != 0) && p.security > 5; }},
        {"lastcall<2025-01-01", [](const Plain& p) { return p.lastCall && *p.lastCall < 20250101; }},
        {"lastcall>=2025-01-01 and not deleted",
         [](const Plain& p) { return p.lastCall && *p.lastCall >= 20250101 && (p.attributes1 & 1) == 0; }},
        {"all", [](const Plain&) { return true; }},
    };
    const long count = static_cast<long>(SevenUsers().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        std::set<long> expected;
        for (long r = 0; r < count; ++r) {
            if (c.plain(Decode(users, r))) expected.insert(r);
        }
        const testkit::Run run = Users({"--where", c.expression, "--fields", "name"});
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(Listed(run.stdoutText), expected) << run.stdoutText;
    }
}

// Each name `set`, `switch` and `flag` take is a column too, reading the
// bytes where RemoteAccess keeps them: the numbers in their width and sign
// (credits and pending may be in debit), the switches by their bit. The
// records' filler makes every value differ from user to user.
TEST_F(CliUsers, EveryFieldANameGoesByIsAColumnOfWhatTheRecordHolds) {
    struct Number {
        const char* name;
        int offset;
        int size;
        bool isSigned;
    };
    const Number numbers[] = {{"credits", 440, 4, true},      {"pending", 444, 4, true}, {"security", 450, 2, false},
                              {"screen-length", 482, 2, false}, {"group", 485, 2, false},  {"language", 915, 1, false},
                              {"last-dob-check", 960, 1, false}};
    // The order is that of the bits: the name at index i is bit i % 8 of byte 434 + i / 8.
    // "hidden", at index 11, is therefore bit 3 of byte 435.
    const char* const switches[] = {"deleted",  "clear-screen",       "page-pause", "ansi",
                                    "no-kill",  "xfer-priority",      "full-screen-editor", "quiet",
                                    "hot-keys", "avatar",             "full-screen-viewer", "hidden",
                                    "page-priority", "no-echo",       "guest",      "post-bill"};
    std::string fields;
    for (const Number& n : numbers) fields += std::string(fields.empty() ? "" : ",") + n.name;
    for (const char* name : switches) fields += std::string(",") + name;
    // The list ends in a comma because the two single flags are added in two spellings, "a1,D8" in
    // the command and "A1,D8" in the header expected.
    fields += ",A,B,C,D,";

    // Names in any case; the header gives each as the listing spells it.
    const testkit::Run run = Users({"--fields", fields + "a1,D8", "--csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    std::istringstream lines(run.stdoutText);
    std::string line;
    // CSV lines end in CR LF, and the CR is taken off here. The result tells whether there was a
    // line, which the end of the test uses to rule out an extra row.
    auto next = [&] {
        const bool got = static_cast<bool>(std::getline(lines, line));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return got;
    };
    next();
    EXPECT_EQ(line, "record," + fields + "A1,D8");
    for (long r = 0; r < static_cast<long>(SevenUsers().size()); ++r) {
        const std::string rec = users.substr(static_cast<std::size_t>(At(r, 0)), 1016);
        auto byte = [&](int at) { return static_cast<std::uint8_t>(rec[static_cast<std::size_t>(at)]); };
        std::string expected = std::to_string(r);
        for (const Number& n : numbers) {
            std::uint32_t value = 0;
            // Goes from the highest byte down, since the lowest is stored first. For the signed
            // columns the 32 bits are then read as a two's complement number, so FB FF FF FF
            // becomes -5.
            for (int i = n.size - 1; i >= 0; --i) value = value << 8 | byte(n.offset + i);
            const long shown = n.isSigned ? static_cast<long>(static_cast<std::int32_t>(value)) : static_cast<long>(value);
            expected += "," + std::to_string(shown);
        }
        for (int bit = 0; bit < 16; ++bit) expected += (byte(434 + bit / 8) >> (bit % 8) & 1) != 0 ? ",yes" : ",no";
        for (int letter = 0; letter < 4; ++letter) {
            expected += ",";
            // A row of flags shows the digit of a flag that is on and a dash for one that is off:
            // 0xF7 has just bit 3 clear and gives 123-5678.
            for (int bit = 0; bit < 8; ++bit) expected += (byte(436 + letter) >> bit & 1) != 0 ? static_cast<char>('1' + bit) : '-';
        }
        expected += (byte(436) & 1) != 0 ? ",yes" : ",no";
        expected += (byte(439) & 128) != 0 ? ",yes" : ",no";
        ASSERT_TRUE(next());
        EXPECT_EQ(line, expected) << "record " << r;
    }
    EXPECT_FALSE(next()) << line;
}

TEST_F(CliUsers, ABadExpressionPointsAtTheOffendingWord) {
    struct Bad {
        const char* expression;
        std::size_t at;      // where the carets start
        std::size_t width;   // how many
        std::string message;
    };
    // Positions count characters from 0. In "security>>100" the second >, at 9, is the offender.
    // If something is missing at the end, one caret stands just past the text, as at 10 for the 10
    // characters of "hidden and". An unclosed parenthesis is pointed at where it opens. A date of
    // the right shape that does not exist, 2025-02-30, is marked over its full 10 characters.
    const Bad cases[] = {
        {"securty>100", 0, 7, "unknown name \"securty\""},
        {"security>>100", 9, 1, "security > wants a number"},
        {"security>ten", 9, 3, "security wants a whole number, not \"ten\""},
        {"hidden and", 10, 1, "a condition is missing at the end"},
        {"(hidden or A1", 0, 1, "this ( is not closed"},
        {"hidden deleted", 7, 7, "expected and, or or the end before \"deleted\""},
        {"hidden=1", 6, 1, "hidden is on or off"},
        {"A", 0, 1, "A is a row of flags"},
        {"lastcall<2025-02-30", 9, 10, "lastcall wants a date YYYY-MM-DD"},
        {"age<", 4, 1, "age < wants a number"},
        {"hidden or )", 10, 1, "expected a condition, not \")\""},
        {"hidden ! deleted", 7, 1, "! only comes before ="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const testkit::Run run = Users({"--where", c.expression});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.stdoutText, "");
        // The expression and the carets are both indented by two, so the carets stand under the
        // word: for "hidden=1" there are 2 + 6 blanks and one caret.
        const std::string pointer =
            "  " + std::string(c.expression) + "\n  " + std::string(c.at, ' ') + std::string(c.width, '^') + "\n";
        EXPECT_NE(run.stderrText.find("kestrum: --where: " + std::string(c.message)), std::string::npos) << run.stderrText;
        EXPECT_NE(run.stderrText.find(pointer), std::string::npos) << run.stderrText;
    }
}

// Nesting past the limit, for `users` and for a write command alike: exit
// 2 with the limit named and the carets under the first ( or not too many,
// the long line shown around it; and nothing written.
TEST_F(CliUsers, NestingTooDeepIsRefusedWithTheLimitAndThePlace) {
    auto repeat = [](const std::string& piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += piece;
        return text;
    };
    struct Deep {
        std::string expression;
        std::string token;
        std::string shown;  // the line under the message, then the carets' line
    };
    // The 101st level is the first too many. In the row of parentheses it is at position 100, and
    // the line shows 72 characters around it; 30 of them and 3 dots come before it, hence 33
    // blanks. The second text has 101 * 4 + 6 = 410 characters, so its last 72 start at 338. The
    // 101st "not" is at 400, which puts the carets at 3 + 400 - 338 = 65.
    const Deep cases[] = {
        {repeat("(", 30000) + "hidden" + repeat(")", 30000), "(",
         "  ..." + repeat("(", 72) + "...\n  " + std::string(33, ' ') + "^\n"},
        // Near the end the line shows the text's last 72 characters.
        {repeat("not ", 101) + "hidden", "not",
         "  ..." + repeat("not ", 101).substr(338) + "hidden\n  " + std::string(3 + 400 - 338, ' ') + "^^^\n"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"users", "--today", kToday, "--where", c.expression},
              std::vector<std::string>{"set", "credits=1", "--yes", "--where", c.expression}}) {
            // Traces by the token and not by the expression, as the first one is 60006 characters
            // long. The messages below are cut to 300 characters for the same reason.
            SCOPED_TRACE(command[0] + " " + c.token);
            const testkit::Run run = Command(command);
            EXPECT_EQ(run.exitStatus, 2) << run.stderrText.substr(0, 300);
            EXPECT_EQ(run.stdoutText, "");
            EXPECT_EQ(run.stderrText, "kestrum: --where: this " + c.token +
                                          " nests more than 100 levels deep: parentheses and not go at most 100 levels\n" +
                                          c.shown)
                << run.stderrText.substr(0, 300);
            EXPECT_EQ(ReadUsers(), users);
        }
    }
}

// Fields that need quoting in CSV and characters beyond ASCII in names.
class CliUsersListing : public CliUsers {
protected:
    // The base SetUp has to run first: it fills `users` and writes the config and the file. Record
    // 2 is then renamed and the file written again, so `users` and the disk agree.
    void SetUp() override {
        CliUsers::SetUp();
        const std::string odd = "Smith, \"JJ\" M\x81ller";  // 0x81 is u with diaeresis in CP437
        std::string name(1, static_cast<char>(odd.size()));
        users = WithBytes(users, At(2, R::name), name + odd);
        WriteUsers(users);
    }
};

TEST_F(CliUsersListing, CsvIsReadBackByPythonsCsvModule) {
    const testkit::Run run = Users({"--where", "security>=500", "--fields", "name,security,age,hidden,A,lastcall", "--csv",
                                    "--output", work + "/users.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    // The reader undoes the quoting, so the name with its comma and quotes must come back as one
    // value. The output is read as UTF-8, where the 0x81 of the user file is C3 BC.
    const testkit::Run read = testkit::RunPython(
        "import csv, sys\n"
        "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
        "    print('|'.join(row))\n",
        {work + "/users.csv"});
    ASSERT_EQ(read.exitStatus, 0) << read.stderrText;
    EXPECT_EQ(read.stdoutText,
              "record|name|security|age|hidden|A|lastcall\n"
              "2|Smith, \"JJ\" M\xC3\xBCller|5000|36|no|123-5678|2026-06-15\n"
              "3|Di Five|500|26|yes|--------|1996-02-29\n"
              "4|Ed Five|500|15|no|1-------|13-01-25\n");
}

TEST_F(CliUsersListing, JsonIsReadBackByJsonLoads) {
    const testkit::Run run = Users({"--where", "hidden", "--fields", "name,age,credits,A4,lastcall", "--json"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    testkit::WriteBytes(work + "/users.json", run.stdoutText);
    // Credits come from the records' filler, so the script prints only their type and not their
    // value. An age that cannot be told comes back as None, while a last call that is no date
    // stays a string of blanks.
    const testkit::Run read = testkit::RunPython(
        "import json, sys\n"
        "for user in json.loads(open(sys.argv[1], encoding='utf-8').read()):\n"
        "    print(sorted(user.keys()) == sorted(['record', 'name', 'age', 'credits', 'A4', 'lastcall']),\n"
        "          user['record'], user['name'], user['age'], type(user['credits']).__name__, user['A4'], repr(user['lastcall']))\n",
        {work + "/users.json"});
    ASSERT_EQ(read.exitStatus, 0) << read.stderrText;
    EXPECT_EQ(read.stdoutText,
              "True 1 Bea Above 45 int True '2025-01-01'\n"
              "True 3 Di Five 26 int False '1996-02-29'\n"
              "True 6 Gus Nodate None int False '        '\n");
}

TEST_F(CliUsersListing, TextHasAHeaderAndOneAlignedLineAUser) {
    const testkit::Run run = Users({"--where", "security=500", "--fields", "name,security"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText,
              "record  name     security\n"
              "     3  Di Five       500\n"
              "     4  Ed Five       500\n");
}

// Every date a listing prints is YYYY-MM-DD, the century brought in from
// --today as for ages: a two-digit year not after today's is this
// century's. Characters that are no date that exists stay as stored, in
// every form alike.
class CliDates : public ::testing::Test, protected testkit::Site {
protected:
    struct Stored {
        const char* birth;
        const char* lastCall;
    };
    static constexpr Stored kDates[] = {
        {"03-14-58", "12-31-99"},
        {"06-06-26", "06-15-26"},  // this century's up to a today in 2026, last century's before
        {"02-29-96", "02-29-00"},  // leap days
        {"02-29-97", "02-30-24"},  // no such days
        {"13-01-25", "00-10-20"},  // no such months
        {"  -  -  ", "        "},
    };
    void SetUp() override {
        WriteConfig();
        std::vector<FixtureUser> users;
        for (const Stored& d : kDates) users.push_back({"Date User", 10, d.birth});
        std::string file = EncodeFile(users);
        for (long r = 0; r < static_cast<long>(std::size(kDates)); ++r) {
            file = WithBytes(file, At(r, R::lastDate), kDates[r].lastCall);
        }
        WriteUsers(file);
    }
    // "record|birth-date|lastcall" a user, as Python's csv and json modules
    // read the listing back.
    testkit::Run ReadBack(const std::string& today, const std::string& form) const {
        const std::string out = work + "/dates." + form;
        const testkit::Run run = Command({"users", "--today", today, "--fields", "birth-date,lastcall", "--" + form,
                                          "--output", out});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return.
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        // Both scripts print the same form, one line a user with bars between the values, so one
        // expected text serves for csv and json. The csv header is skipped, as json has none.
        const std::string script =
            form == "csv" ? "import csv, sys\n"
                            "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))\n"
                            "for row in rows[1:]:\n"
                            "    print('|'.join(row))\n"
                          : "import json, sys\n"
                            "for user in json.loads(open(sys.argv[1], encoding='utf-8').read()):\n"
                            "    print('|'.join(str(user[k]) for k in ('record', 'birth-date', 'lastcall')))\n";
        return testkit::RunPython(script, {out});
    }
};

TEST_F(CliDates, AreIsoInEveryFormWithTheCenturyOfToday) {
    struct Case {
        const char* today;
        std::string lines;
    };
    // Only record 1 changes between the two: year 26 is not after 2026 and becomes 2026, but it is
    // after 2025 and becomes 1926. Year 00 is 2000, a leap year, so 02-29-00 is a date, while
    // 02-29-97 is not.
    const Case cases[] = {
        {"06-15-2026",
         "0|1958-03-14|1999-12-31\n"
         "1|2026-06-06|2026-06-15\n"
         "2|1996-02-29|2000-02-29\n"
         "3|02-29-97|02-30-24\n"
         "4|13-01-25|00-10-20\n"
         "5|  -  -  |        \n"},
        {"06-15-2025",
         "0|1958-03-14|1999-12-31\n"
         "1|1926-06-06|1926-06-15\n"
         "2|1996-02-29|2000-02-29\n"
         "3|02-29-97|02-30-24\n"
         "4|13-01-25|00-10-20\n"
         "5|  -  -  |        \n"},
    };
    for (const Case& c : cases) {
        for (const std::string form : {"csv", "json"}) {
            SCOPED_TRACE(std::string(c.today) + " " + form);
            const testkit::Run read = ReadBack(c.today, form);
            ASSERT_EQ(read.exitStatus, 0) << read.stderrText;
            EXPECT_EQ(read.stdoutText, c.lines);
        }
    }
    // The text form trims the blanks at the end of a line, so record 5 ends at its last dash,
    // while the blanks ahead of its first dash stay.
    const testkit::Run text = Command({"users", "--today", "06-15-2025", "--fields", "birth-date,lastcall"});
    EXPECT_EQ(text.exitStatus, 0) << text.stderrText;
    EXPECT_EQ(text.stdoutText,
              "record  birth-date  lastcall\n"
              "     0  1958-03-14  1999-12-31\n"
              "     1  1926-06-06  1926-06-15\n"
              "     2  1996-02-29  2000-02-29\n"
              "     3  02-29-97    02-30-24\n"
              "     4  13-01-25    00-10-20\n"
              "     5    -  -\n");
}

// The listing's last call is the date --where compares: one reading of it.
TEST_F(CliDates, TheLastCallShownIsTheOneWhereSelects) {
    // With today in 2025 the stored 06-15-26 is 1926, so record 1 matches the first half. Record 2
    // is on the limit of the second, and records 3 to 5 have no date to compare.
    const testkit::Run run = Command({"users", "--today", "06-15-2025", "--where", "lastcall<1930-01-01 or lastcall>=2000-02-29",
                                      "--fields", "lastcall", "--csv"});
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, "record,lastcall\r\n1,1926-06-15\r\n2,2000-02-29\r\n");
}

TEST_F(CliUsers, TheInstallationIsFoundAsAtStartOrFromRa) {
    // --ra in place of RA, as a DOS path or a host path.
    for (const std::string& ra : {std::string("C:\\RA"), drive + "/RA"}) {
        // The environment names just drive C and leaves RA out, so the installation can only come
        // from --ra.
        testkit::RunOptions options({}, work, {"KESTRUM_DRIVE_C=" + drive});
        options.arguments = {"--ra", ra, "users", "--fields", "name", "--where", "security=5"};
        const testkit::Run run = testkit::RunKestrum(options);
        EXPECT_EQ(run.exitStatus, 0) << ra << run.stderrText;
        EXPECT_EQ(run.stdoutText, "record  name\n     5  Flo Low\n") << ra;
    }
    struct Unusable {
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
        std::string message;
    };
    // In turn: neither RA nor --ra; RA naming a folder that does not exist, where the message
    // gives both the DOS path and the host path; and a drive with no folder assigned to it.
    const Unusable cases[] = {
        {{"KESTRUM_DRIVE_C=" + drive}, {"users"}, "kestrum: no RemoteAccess installation: set RA"},
        {{"RA=C:\\NOWHERE", "KESTRUM_DRIVE_C=" + drive}, {"users"},
         "kestrum: Opening C:\\NOWHERE\\CONFIG.RA: a folder on its path does not exist (= " + drive +
             "/NOWHERE/CONFIG.RA)\n"},
        {{"KESTRUM_DRIVE_C=" + drive}, {"--ra", "D:\\RA", "users"},
         "kestrum: Opening D:\\RA\\CONFIG.RA: drive D: has no folder on this host (set KESTRUM_DRIVE_D to the "
         "folder that holds drive D:)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testkit::RunOptions options({}, work, c.environment);
        options.arguments = c.arguments;
        const testkit::Run run = testkit::RunKestrum(options);
        EXPECT_EQ(run.exitStatus, 3);
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "");
    }
}

TEST_F(CliUsers, AUserFileThatCannotBeReadIsNamedWithStatusThree) {
    // The config stays, so the installation is found and just the user file is missing.
    std::filesystem::remove(usersPath);
    const testkit::Run run = Users({});
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.stderrText,
              "kestrum: Opening C:\\RA\\MSGBASE\\USERS.BBS: the file does not exist (= " + usersPath + ")\n");
}

TEST_F(CliUsers, BadCommandLinesExitTwo) {
    // --today takes MM-DD-YYYY, so the ISO form is refused here, although --where wants exactly
    // that form. `set` is refused when it is given no choice of users.
    const std::vector<std::string> cases[] = {
        {"users", "--bogus"}, {"users", "--csv", "--json"}, {"users", "--fields", "name,shoe-size"},
        {"users", "--today", "2026-06-15"}, {"set", "credits=5"}, {"users", "extra"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const testkit::Run run = Command(args);
        EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
        // rfind with position 0 asks whether the text begins with the prefix.
        EXPECT_EQ(run.stderrText.rfind("kestrum: ", 0), 0u) << run.stderrText;
        EXPECT_EQ(run.stdoutText, "");
    }
}

TEST_F(CliUsers, HelpListsEverySubcommandAndItsOptions) {
    const testkit::Run top = Command({"--help"});
    EXPECT_EQ(top.exitStatus, 0);
    for (const char* name : {"check", "users", "set", "switch", "flag", "flags", "backup", "restore", "undo", "log"}) {
        // The blanks around the name matter: without the one after it, "flag" would be found in
        // "flags".
        EXPECT_NE(top.stdoutText.find(std::string("  ") + name + " "), std::string::npos) << name << top.stdoutText;
    }
    const testkit::Run users = Command({"users", "--help"});
    EXPECT_EQ(users.exitStatus, 0);
    for (const char* option : {"--where", "--fields", "--csv", "--json", "--output", "--ra"}) {
        EXPECT_NE(users.stdoutText.find(option), std::string::npos) << option << users.stdoutText;
    }
}

}  // namespace
}  // namespace kestrum
