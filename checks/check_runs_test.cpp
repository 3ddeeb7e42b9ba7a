// Each check of the checks menu run on a crafted USERS.BBS: the pairs it
// reports, its report file, and what stands on the check screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "checks/check_table.h"
#include "checks/check_test_support.h"
#include "checks/report.h"
#include "checks/similarity_checks.h"
#include "console/ui/screen_library.h"
#include "host/screen_text.h"

namespace kestrum::checks {
namespace {

using demo::UserFixture;
using testing::CheckSite;
using testing::Named;

// Positions in `kChecks`, used both to run a check and to look up its report file, so they must
// follow the order of that table.
constexpr int kVoice = 0, kDob = 1, kBirthday = 2, kData = 3, kNames = 4, kHandles = 5, kGarbage = 6,
              kPassword = 7;

// Pads to the 24 columns a name takes up in a report line or on the status line; "Bob Baker" gets
// 15 spaces. Longer names stay uncut.
std::string Shown(const std::string& s) { return s.size() < 24 ? s + std::string(24 - s.size(), ' ') : s; }

// An empty `second` is passed on as it is and not as 24 spaces, because a finding of the garbage
// check names one user.
std::string Entry(const std::string& first, const std::string& label, const std::string& second) {
    return ReportLine(Shown(first), label, second.empty() ? "" : Shown(second));
}

// The name is set first and `set` runs last, so a case can change any field, the name included.
UserFixture With(const std::string& name, const std::function<void(UserFixture&)>& set) {
    UserFixture u = Named(name);
    set(u);
    return u;
}

// A check by its position, the users in file order, and the entries its report must hold in that
// order. No entries means that the report must have its header alone and the screen the notice.
struct CheckCase {
    const char* what;
    int item;
    std::vector<UserFixture> users;
    std::vector<std::string> entries;
};

class CheckRuns : public ::testing::TestWithParam<CheckCase> {};

// Runs the check as the menu does, down to the key that closes what it shows at the end, and then
// looks at the report, the screen and the folder.
TEST_P(CheckRuns, ReportsExactlyThePairsOfItsRule) {
    const CheckCase& c = GetParam();
    CheckSite site;
    site.WriteUsers(c.users);
    // The empty result means that the run ended by itself; a run still waiting for a key gives
    // "keys-exhausted" instead. Escape closes the report viewer and the notice alike, so one key
    // serves cases with and without findings.
    ASSERT_EQ(site.Run(c.item, "<Esc>"), "");
    const std::string file(kChecks[c.item].reportFile);
    if (c.entries.empty()) {
        // The size of the header. The closing lines are written only after findings, so any
        // further byte means that something was reported; the voice check's header is 2 bytes
        // longer.
        EXPECT_EQ(site.ReportBytes(file).size(), c.item == kVoice ? 390u : 388u);
        EXPECT_EQ(site.ctx->rowText(8).substr(24, 18), "NO DUPES DETECTED ");
    } else {
        EXPECT_EQ(site.Entries(file), c.entries);
    }
    // The work file must be gone however the check came out.
    EXPECT_FALSE(testkit::Exists(site.work + "/USERS.VEK"));
}

// The spaces at both ends are part of the labels. The entries are compared as whole lines, so one
// space more or less fails a case.
const std::string kHandle = " Similar (HANDLE) As ";
const std::string kName = " Similar (NAME) As ";
const std::string kPass = " Dupe (PASSWORD)  ";

UserFixture Handle(const std::string& name, const std::string& handle) {
    return With(name, [&](UserFixture& u) { u.handle = handle; });
}
UserFixture DataPhone(const std::string& name, const std::string& phone) {
    return With(name, [&](UserFixture& u) { u.dataPhone = phone; });
}
UserFixture Password(const std::string& name, std::uint32_t crc) {
    return With(name, [&](UserFixture& u) { u.passwordCrcOverride = crc; });
}
UserFixture Born(const std::string& name, const std::string& date) {
    return With(name, [&](UserFixture& u) { u.birthDate = date; });
}
// Writes the date's bytes straight into the record, for values that a date text cannot express,
// such as zeros or a length byte that does not fit the text.
UserFixture BornRaw(const std::string& name, std::vector<std::uint8_t> places, std::uint8_t lengthByte = 8) {
    return With(name, [&](UserFixture& u) {
        // The length byte goes in front, so the patch at offset 896 covers it and the places of
        // the date after it: 9 bytes for a full date.
        places.insert(places.begin(), lengthByte);
        u.rawPatches.push_back({896, places});
    });
}

// Who comes first in the file matters: J. SMITH before JOHN SMITH is a finding, the same two the
// other way round are not. The case with X shows it as well, since Al stands before X and is not
// paired with it. Three alike give their pairs by first user and then by second: 0 with 1, 0 with
// 2, 1 with 2. The phone checks have no fixed label and print both numbers in its place.
INSTANTIATE_TEST_SUITE_P(
    Similarity, CheckRuns,
    ::testing::Values(
        CheckCase{"HELL666 and HL666 are not handles alike", kHandles,
                  {Handle("Gavin", "HELL666"), Handle("Wayne", "HL666")}, {}},
        CheckCase{"case is ignored, spaces are not", kHandles,
                  {Handle("Rod", "DARK LORD"), Handle("Craig", "darklord"), Handle("Shane", "DARKLORD")},
                  {Entry("Craig", kHandle, "Shane")}},
        CheckCase{"an empty or space-only handle is never reported", kHandles,
                  {Handle("Phyllis", ""), Handle("Quentin", "   "), Handle("Rita", "")}, {}},
        CheckCase{"John Smith and Jon Smith through the right part", kNames,
                  {Named("John Smith"), Named("Jon Smith")}, {Entry("John Smith", kName, "Jon Smith")}},
        CheckCase{"JOHN SMITH then J. SMITH is not reported", kNames, {Named("JOHN SMITH"), Named("J. SMITH")}, {}},
        CheckCase{"J. SMITH then JOHN SMITH is", kNames,
                  {Named("J. SMITH"), Named("JOHN SMITH")}, {Entry("J. SMITH", kName, "JOHN SMITH")}},
        CheckCase{"a single-letter first name goes with every later user", kNames,
                  {Named("Al"), Named("X"), Named("Bob"), Named("Cy")},
                  {Entry("X", kName, "Bob"), Entry("X", kName, "Cy")}},
        CheckCase{"HL666 then HELL666 as names", kNames,
                  {Named("HL666"), Named("HELL666")}, {Entry("HL666", kName, "HELL666")}},
        CheckCase{"555-123, 555-124 and 555123", kData,
                  {DataPhone("Alwyn", "555-123"), DataPhone("Bev", "555-124"), DataPhone("Clem", "555123")},
                  {Entry("Alwyn", "555-123/555-124  ", "Bev")}},
        CheckCase{"the voice check reads the voice number", kVoice,
                  {With("Fay", [](UserFixture& u) { u.voicePhone = "555-123"; u.dataPhone = "1"; }),
                   With("Gordon", [](UserFixture& u) { u.voicePhone = "555-124"; u.dataPhone = "2"; })},
                  {Entry("Fay", "555-123/555-124  ", "Gordon")}},
        CheckCase{"three equal names in pair order", kNames,
                  {Named("Ann Lee"), Named("ann lee"), Named("ANN LEE")},
                  {Entry("Ann Lee", kName, "ann lee"), Entry("Ann Lee", kName, "ANN LEE"),
                   Entry("ann lee", kName, "ANN LEE")}}));

// Each case fixes one part of what counts as equal. 05-17-64 and 05/17/64 are the same date since
// the separators are skipped, and 05-17-71 shares their birthday but not their date of birth. Some
// values stand for "nothing there" and never pair, even with themselves: four password bytes of
// 255, and a date that starts with a space. Zero bytes in a date are no such value and do pair.
INSTANTIATE_TEST_SUITE_P(
    ExactMatch, CheckRuns,
    ::testing::Values(
        CheckCase{"equal password bytes", kPassword,
                  {Password("Ann", 0x4E38220C), Password("Bob", 0x11111111), Password("Cy", 0x4E38220C)},
                  {Entry("Ann", kPass, "Cy")}},
        CheckCase{"all-255 password bytes are never reported", kPassword,
                  {Password("Ann", 0xFFFFFFFF), Password("Bob", 0xFFFFFFFF)}, {}},
        CheckCase{"three equal passwords in pair order", kPassword,
                  {Password("Ann", 7), Password("Bob", 7), Password("Cy", 7)},
                  {Entry("Ann", kPass, "Bob"), Entry("Ann", kPass, "Cy"), Entry("Bob", kPass, "Cy")}},
        CheckCase{"separators are not compared", kDob,
                  {Born("Ann", "05-17-64"), Born("Bob", "05/17/64")},
                  {Entry("Ann", " Dupe (D.O.B.) ", "Bob")}},
        CheckCase{"another year is another date of birth", kDob,
                  {Born("Ann", "05-17-64"), Born("Bob", "05-17-71")}, {}},
        CheckCase{"another year is the same birthday", kBirthday,
                  {Born("Ann", "05-17-64"), Born("Bob", "05-17-71"), Born("Cy", "05-18-64")},
                  {Entry("Ann", " Dupe (BIRTHDAY) ", "Bob")}},
        CheckCase{"a date starting with a space is absent", kBirthday,
                  {Born("Ann", " 5-17-64"), Born("Bob", " 5-17-64")}, {}},
        CheckCase{"zero bytes in the date places are compared like digits", kDob,
                  {BornRaw("Ann", {0, 0, 0, 0, 0, 0, 0, 0}), BornRaw("Bob", {0, 0, 0, 0, 0, 0, 0, 0})},
                  {Entry("Ann", " Dupe (D.O.B.) ", "Bob")}},
        CheckCase{"the length byte of the date is not read", kDob,
                  {Born("Ann", "12-25-70"), BornRaw("Bob", {'1', '2', '-', '2', '5', '-', '7', '0'}, 0)},
                  {Entry("Ann", " Dupe (D.O.B.) ", "Bob")}}));

const std::string kBadName = " (NAME) contains garbage charectors!";
const std::string kBadHandle = " (HANDLE) contains garbage charectors!";
const std::string kBadLocation = " (LOCATION) contains garbage charectors!";

// Sets the three fields that the garbage check tests, so a case decides each of them and no
// default can add a finding.
UserFixture Person(const std::string& name, const std::string& handle, const std::string& location) {
    return With(name, [&](UserFixture& u) {
        u.handle = handle;
        u.location = location;
    });
}

// A user with several bad fields gets an entry for each, in the order name, handle, location. What
// counts as garbage depends on the field: the digit in M4RY is a finding in a handle, while 12
// High St is a fine location. Empty fields pass. A single user is enough here, because the check
// compares nobody with anybody.
INSTANTIATE_TEST_SUITE_P(
    Garbage, CheckRuns,
    ::testing::Values(
        CheckCase{"clean fields", kGarbage, {Person("John Smith", "DARKLORD", "Sydney, N.S.W.")}, {}},
        CheckCase{"an apostrophe in the name", kGarbage,
                  {Person("John O'Brien", "John", "Perth")}, {Entry("John O'Brien", kBadName, "")}},
        CheckCase{"name then handle; digits are fine in a location", kGarbage,
                  {Person("Mary-Jane Smith", "M4RY", "12 High St")},
                  {Entry("Mary-Jane Smith", kBadName, ""), Entry("Mary-Jane Smith", kBadHandle, "")}},
        CheckCase{"slash and hyphen in locations; the last user too", kGarbage,
                  {Person("Ann", "Ann", "Sydney/NSW"), Person("Bob", "Bob", "Wagga-Wagga")},
                  {Entry("Ann", kBadLocation, ""), Entry("Bob", kBadLocation, "")}},
        CheckCase{"an accented letter", kGarbage,
                  {Person("Ren\x82 Roy", "Rene", "Paris")}, {Entry("Ren\x82 Roy", kBadName, "")}},
        CheckCase{"empty handle and location", kGarbage, {Person("Phyllis Arnott", "", "")}, {}},
        CheckCase{"a location whose length runs on into the next field", kGarbage,
                  {With("Ann", [](UserFixture& u) {
                      u.location = "Perth";
                      u.organisation = "Acme";
                      // Offset 36 is the length byte of the location. With 60 in it the text
                      // covers bytes 37 to 96, far beyond the five letters of Perth, and what lies
                      // there is tested as part of the location.
                      u.rawPatches.push_back({36, {60}});
                  })},
                  {Entry("Ann", kBadLocation, "")}},
        CheckCase{"a name whose garbage lies past the 80 characters shown", kGarbage,
                  {With("Ann", [](UserFixture& u) {
                      // 200 is the length byte; 119 letters follow and the '@' is character 120 of
                      // the name, past the 80 that are looked at.
                      std::vector<std::uint8_t> name{200};
                      name.insert(name.end(), 119, 'A');
                      name.push_back('@');
                      // These 121 bytes also cover the location, whose length byte at 36 becomes
                      // 'A', which is 65. Its text is then bytes 37 to 101, all letters, and ends
                      // short of the '@' at 120, so it gives no finding of its own.
                      u.rawPatches.push_back({0, name});
                      u.handle = "Ann";
                      u.location = "Perth";
                  })},
                  {}}));

TEST(CheckScreen, ShowsStatusLineBarAndNoticeOfAPassWithoutFindings) {
    CheckSite site;
    site.WriteUsers({Named("Ann Archer"), Named("Bob Baker"), Named("Cy Cole")});
    ASSERT_EQ(site.Run(kHandles, "<Space>"), "");
    const std::string status = "Dupe Checking HANDLES:- ";
    // The status line still shows Bob Baker, the last user with someone after him. Cy Cole has no
    // step of his own in a pair check.
    EXPECT_EQ(site.ctx->rowText(1).substr(0, status.size() + 24), status + Shown("Bob Baker"));
    EXPECT_EQ(site.ctx->attrAt(1, 0), 15);
    EXPECT_EQ(site.ctx->attrAt(1, static_cast<int>(status.size())), 14);
    EXPECT_EQ(site.ctx->rowText(8).substr(24, 31), "NO DUPES DETECTED PRESS ANY KEY");
    // Two iterations: blocks at 17 and 66, the rest of row 14 as drawn.
    const std::vector<std::uint8_t> after(site.ctx->k.con.screen(), site.ctx->k.con.screen() + 4000);
    const testkit::ScopedCwd in(site.work);
    // Draws the bare check screen over the same buffer, so the copy in `after` has to be taken
    // first. The cells that differ are then those the pass changed.
    console::SHOWSCREEN(site.ctx->k, 8);
    std::vector<int> changed;
    for (int c = 0; c < 80; ++c) {
        // A cell is two bytes, the character and then its attribute, on rows of 80. Column 17 of
        // row 14 lies at (14 * 80 + 17) * 2 = 2274.
        const int at = (14 * 80 + c) * 2;
        if (after[at] != site.ctx->k.con.screen()[at] || after[at + 1] != site.ctx->k.con.screen()[at + 1]) {
            changed.push_back(c);
            // 219 is the full block of code page 437, and 13 its colour.
            EXPECT_EQ(after[at], 219);
            EXPECT_EQ(after[at + 1], 13);
        }
    }
    // Checks both that the two steps reach the first and the last column of the bar and that no
    // other cell of the row was touched.
    EXPECT_EQ(changed, (std::vector<int>{17, 66}));
    // The flag must be back to false after the pass, or it would still hold for whatever runs
    // next.
    EXPECT_FALSE(site.ctx->k.silentNames);
}

TEST(CheckScreen, OneUserComparesNothingAndKeepsTheCompressingLine) {
    // With a single user there is no pair and so no step, and nothing replaces the line put up
    // before the pass. An exact and a similarity check are both tried.
    for (const int item : {kPassword, kNames}) {
        CheckSite site;
        site.WriteUsers({Named("Ann Archer")});
        ASSERT_EQ(site.Run(item, "<Space>"), "");
        EXPECT_EQ(site.ctx->rowText(1).substr(0, 46), "     Compressing USER Base For Faster Checking");
        // 16 * 8 sets the top bit of the attribute, which is the blink bit in text mode. Column 5
        // is the C of Compressing and has it; column 17 is the U of USER and is plain 15 again.
        EXPECT_EQ(site.ctx->attrAt(1, 5), 15 + 16 * 8);
        EXPECT_EQ(site.ctx->attrAt(1, 17), 15);
        EXPECT_EQ(site.ctx->rowText(8).substr(24, 18), "NO DUPES DETECTED ");
    }
}

// The final screen cannot show this, because the status line of the first step replaces the text.
// The test therefore keeps the frames as they are sent and searches them all.
TEST(CheckScreen, ShowsTheCompressingLineAtOnceBeforeTheLongStep) {
    for (const int item : {kHandles, kPassword}) {
        CheckSite site;
        site.WriteUsers({Named("Ann Archer"), Named("Bob Baker"), Named("Cy Cole")});
        // The viewer or the notice ends on Escape.
        testing::RecordingBackend backend("<Esc>");
        Kestrum k(backend, site.Environment());
        // This Kestrum is built by hand for the sake of its backend, so the path of the user base
        // has to be set here too.
        k.ra.userBase = site.userBase;
        const testkit::ScopedCwd in(site.work);
        RunCheckOnScreen(k, kChecks[item]);
        const std::string compressing = "     Compressing USER Base For Faster Checking";
        const bool shown = std::any_of(backend.frames.begin(), backend.frames.end(), [&](const auto& f) {
            const auto* cells = reinterpret_cast<const std::uint8_t*>(f.cells.data());
            // The text alone is not enough: the frame must also be marked urgent, since another
            // one may be held back by the frame rate and come too late for a long step.
            return f.urgent && host::ScreenRowText(cells, 1).substr(0, compressing.size()) == compressing;
        });
        EXPECT_TRUE(shown) << "the frame rate may hold back a frame, but not this one";
    }
}

TEST(CheckScreen, GarbageCheckShowsTheNameAfterEachFieldLabel) {
    CheckSite site;
    site.WriteUsers({Person("Ann Archer", "Zed", "Perth")});
    ASSERT_EQ(site.Run(kGarbage, "<Space>"), "");
    // The location's label is the last; the two before it were shorter.
    EXPECT_EQ(site.ctx->rowText(1).substr(0, 52), "GARBAGE Charecters In LOCATION CHECKING:- Ann Archer");
    EXPECT_EQ(site.ctx->k.con.screen()[(14 * 80 + 17) * 2], 219) << "one user: column 17";
}

// With no users at all the check must still end in order, with a report of its header alone and
// the notice on the screen.
TEST(CheckScreen, AnEmptyUserFileEndsInTheNotice) {
    CheckSite site;
    site.WriteUsers({});
    ASSERT_EQ(site.Run(kDob, "<Space>"), "");
    EXPECT_EQ(site.ctx->rowText(8).substr(24, 18), "NO DUPES DETECTED ");
    EXPECT_EQ(site.ReportBytes("DOB.DUP").size(), 388u);
}

TEST(CheckScreen, FindingsStandInTheWindowAndTheReportTitleHasTheDate) {
    CheckSite site;
    site.WriteUsers({Password("Ann", 5), Password("Bob", 5)});
    // No keys are given, so the run stops while the viewer is open and the screen can be looked at
    // as the user would see it.
    ASSERT_EQ(site.Run(kPassword, ""), "keys-exhausted") << "the viewer waits";
    const auto lines = site.ReportLines("PASS.DUP");
    // Five lines of header, one entry and two closing lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "    Users With Same PASSWORDS             Report Generated 05 Mar 1996    ");
    // `lines[5]` is the entry itself. Its 75 characters stand in the window from column 1 on.
    EXPECT_EQ(site.ctx->rowText(9).substr(1, 75), lines[5]) << "line 6 of the file on row 3 + 6";
    EXPECT_EQ(site.ctx->rowText(1).substr(32, 16), "Viewing PASS.DUP");
}

}  // namespace
}  // namespace kestrum::checks

namespace kestrum::checks {
namespace {

TEST(CheckScreen, AFullReportKeepsTheFirst801FindingsInPairOrder) {
    // A one-letter first name goes with everyone after it: 900 findings
    // for user 0 alone, before any pair of later users.
    std::vector<UserFixture> users{Named("X")};
    for (int u = 1; u <= 900; ++u) {
        // Adding 10000 and cutting off the first digit pads with zeros to four places: 1 becomes
        // 10001 and then 0001. All names so have one length and their numbers sort as they count.
        const std::string number = std::to_string(10000 + u).substr(1);
        users.push_back(Named("User " + number));
    }
    CheckSite site;
    site.WriteUsers(users);
    ASSERT_EQ(site.Run(kNames, "<Esc>"), "");
    const auto entries = site.Entries("NAME.DUP");
    ASSERT_EQ(entries.size(), 801u);
    EXPECT_EQ(entries.front(), Entry("X", kName, "User 0001"));
    // User 0 pairs with users 1, 2, 3 and so on, so finding 801 is the one with User 0801 and the
    // other 99 are left out.
    EXPECT_EQ(entries.back(), Entry("X", kName, "User 0801"));
    // Then the closing lines, and the line that says the list stops.
    EXPECT_EQ(site.ReportBytes("NAME.DUP").substr(544 + 77 * 801),
              "... list stops at 801 findings; any more are not listed\r\n");
}

}  // namespace
}  // namespace kestrum::checks

#include "checks/garbage_check.h"
#include "checks/plain_pass.h"
#include "checks/work_file.h"
#include "tools/demo/user_generator.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::checks {
namespace {

// Generated user bases with planted duplicates of every kind: each check's
// report, byte for byte, is the one the plain reference pass gives.
struct GeneratedCase {
    // A position in `kChecks`, as in the cases above.
    int item;
    std::size_t users;
};

class GeneratedUserBase : public ::testing::TestWithParam<GeneratedCase> {};

// The findings lines the plain reference pass gives for a pair check, read
// back through the byte services as the pass reads them.
std::vector<std::string> PlainEntries(Kestrum& k, const CheckDefinition& check, std::size_t& findings) {
    // Has a file name of its own, so it cannot meet the USERS.VEK that the check under test makes
    // and removes.
    BuildWorkFile(k, "PLAIN.WRK", check.offset(), check.bytes);
    const std::vector<Finding> plain = PlainPairFindings(k, check, "PLAIN.WRK");
    // Counted before the cut at 801, because the limit line needs the full number.
    findings = plain.size();
    OpenedWorkFile opened = OpenWorkFile(k, "PLAIN.WRK");
    k.silentNames = true;
    const long s = WorkRecordSize(check);
    // A work record starts with the name, and the compared field follows at `kNameBytes`. Record
    // `user` starts at `user * s`, so `at` selects one of the two.
    const auto shown = [&](long user, long at) { return userbase::ShowName(k, opened.file, user * s + at); };
    std::vector<std::string> entries;
    for (std::size_t f = 0; f < plain.size() && f < static_cast<std::size_t>(kReportCapacity); ++f) {
        const auto [first, second] = plain[f];
        // An empty label in the table marks the phone checks, whose label is made from the two
        // numbers of the pair, each brought into the form the rule compares.
        const std::string label = check.fields[0].entryLabel.empty()
                                      ? PhoneLabel(ComparisonForm(shown(first, kNameBytes)),
                                                   ComparisonForm(shown(second, kNameBytes)))
                                      : std::string(check.fields[0].entryLabel);
        entries.push_back(ReportLine(shown(first, 0), label, shown(second, 0)));
    }
    userbase::CloseUserFileUnchecked(k, opened.file);
    return entries;
}

// The garbage check's findings the plain way: each user's three fields read
// from USERS.BBS one after another.
std::vector<std::string> PlainGarbageEntries(Kestrum& k, const CheckDefinition& check, std::size_t& findings) {
    k.silentNames = true;
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    std::vector<std::string> entries;
    findings = 0;
    for (long u = 0; u < userbase::UserCount(k, file); ++u) {
        const text::Text name = userbase::ShowName(k, file, userbase::RecordOffset(u, 0));
        for (const CheckedField& f : check.fields) {
            if (CleanText(userbase::ShowName(k, file, userbase::RecordOffset(u, f.offset)), f)) continue;
            // Every bad field is counted, also when the list is full, so that the number left out
            // can be worked out later.
            ++findings;
            if (entries.size() < static_cast<std::size_t>(kReportCapacity)) {
                entries.push_back(ReportLine(name, f.entryLabel, ""));
            }
        }
    }
    userbase::CloseUserFileUnchecked(k, file);
    return entries;
}

// Works out the expected report the slow way first, then runs the check and compares the whole
// file. Any shortcut the check takes must give the entries, the order and the count of the plain
// pass.
TEST_P(GeneratedUserBase, ReportIsThePlainPassesByteForByte) {
    const GeneratedCase& c = GetParam();
    const CheckDefinition& check = kChecks[c.item];
    CheckSite site;
    // The seed is fixed, so a case has the same users each time and a failure can be repeated.
    const std::vector<std::uint8_t> users = demo::EncodeUserFile(demo::GenerateUsers(1996, c.users).users);
    // The qualified call reaches the overload of the base class that takes the bytes of a file;
    // the one in CheckSite takes fixtures and hides it.
    site.Site::WriteUsers(std::string(users.begin(), users.end()));
    std::size_t findings = 0;
    std::vector<std::string> expected;
    {
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        expected = check.pairs() ? PlainEntries(k, check, findings) : PlainGarbageEntries(k, check, findings);
    }
    // Only the large bases are bound to contain planted duplicates for each check. Two users may
    // well give none, and then the report is its header.
    if (c.users >= 3000) {
        ASSERT_GT(findings, 0u) << "the planted duplicates give findings";
    }
    ASSERT_EQ(site.Run(c.item, "<Esc>"), "");
    const std::string file(check.reportFile);
    const std::vector<std::string> lines = site.ReportLines(file);
    ASSERT_GE(lines.size(), 5u);
    std::string report;
    // The five header lines are copied from the report under test, so the byte comparison proves
    // what follows them; the title is checked separately below.
    for (std::size_t l = 0; l < 5; ++l) report += lines[l] + "\r\n";
    if (!expected.empty()) {
        for (const std::string& e : expected) report += e + "\r\n";
        // Both closing lines are 76 characters wide: one of spaces, and one of 32 + 10 + 34.
        // Without entries neither is written.
        report += std::string(76, ' ') + "\r\n" + std::string(32, '=') + "END REPORT" + std::string(34, '=') + "\r\n";
    }
    // A report at its limit ends with what it left out, counted as the
    // plain pass counts every finding.
    // (The similarity checks do not count them.)
    const bool similarity = check.makeRule == MakeSimilarityRule;
    // Here exactly 801 findings are already enough for the line, since a similarity check stops
    // when the report is full and cannot tell whether more would follow. The other checks count
    // on, and at exactly 801 they have nothing left out and write no such line.
    if (findings >= static_cast<std::size_t>(kReportCapacity) && similarity) {
        report += "... list stops at 801 findings; any more are not listed\r\n";
    } else if (findings > static_cast<std::size_t>(kReportCapacity)) {
        report += "... list stops at 801 findings; " + std::to_string(findings - kReportCapacity) + " more not listed\r\n";
    }
    EXPECT_EQ(site.ReportBytes(file), report) << findings << " findings";
    EXPECT_EQ(lines[2].substr(4, check.title.size()), check.title);
    if (findings > static_cast<std::size_t>(kReportCapacity)) {
        EXPECT_EQ(site.Entries(file).size(), static_cast<std::size_t>(kReportCapacity)) << "the report is capped";
    }
}

std::vector<GeneratedCase> EveryCheckAtEverySize() {
    std::vector<GeneratedCase> cases;
    for (const std::size_t users : {2u, 300u, 3000u}) {
        for (int item = 0; item < kCheckCount; ++item) {
            // The index check reads more than USERS.BBS: its own tests.
            if (kChecks[item].pairs() || kChecks[item].testsCharacters()) cases.push_back({item, users});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCheck, GeneratedUserBase, ::testing::ValuesIn(EveryCheckAtEverySize()),
                         [](const ::testing::TestParamInfo<GeneratedCase>& p) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the file name is cut at its dot: PASS.DUP with 3000 users
                             // becomes PASS_3000.
                             const std::string_view file = kChecks[p.param.item].reportFile;
                             return std::string(file.substr(0, file.find('.'))) + "_" + std::to_string(p.param.users);
                         });

}  // namespace
}  // namespace kestrum::checks
