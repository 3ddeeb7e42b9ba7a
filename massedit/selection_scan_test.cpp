// The scan under the mass changes: selection by age with a fixed today,
// termination only between records, and the user file refused or gone.
#include "massedit/selection_scan.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "massedit/age_rule.h"
#include "massedit/test_rig.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {
namespace {

using rig::At;
using rig::FixtureUser;
namespace R = userbase::UserRecord;

// Born on these dates; the last two are no dates at all.
std::vector<FixtureUser> AgedUsers() {
    // The birth year 27 is one past the 26 of the test day, so it is expected to count in the
    // century before.
    return {{"Born Ninety", 10, "05-01-90"},   // 36 on 12-22-2026
            {"Born Two Thousand", 10, "12-30-00"},  // 26: December is not after December
            {"Born Twenty Seven", 10, "01-01-27"},  // 1927: 99
            {"Blank Date", 10, "        "},
            {"Odd Date", 10, "05-01-7a"}};
}

struct AgeCase {
    // The index into SecurityMenuItems: 4 selects by equal age, 5 by greater, 6 by less.
    int item;
    std::string age;
    // Record numbers in file order, counted from 0.
    std::vector<long> selected;
};

void PrintTo(const AgeCase& c, std::ostream* os) { *os << "item " << c.item << " age " << c.age; }

class AgeSelection : public ::testing::TestWithParam<AgeCase> {};

// The keys give the age, take the first item of the field menu, type 3 as the new credits and
// answer the key wait. The expected file is the old one patched in the selected records, and the
// comparison covers the whole file, so a write to another record or field fails too.
TEST_P(AgeSelection, SelectsByTheAgeOnTheDay) {
    const AgeCase& c = GetParam();
    const std::string before = rig::EncodeFile(AgedUsers(), 40);
    // Credits 3 for the selected users.
    rig::Installation inst(c.age + " <Enter> <Enter> 3 <Enter> <Space>", before, {12, 22, 2026});
    ASSERT_EQ(inst.Run(c.item), "");
    std::string expected = before;
    // The length 4 is given because a plain literal would end at its first zero byte; credits are
    // four bytes, lowest first.
    for (long r : c.selected) expected = rig::WithBytes(expected, At(r, R::credits), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
}

// Both comparisons are strict: less than 99 leaves out record 2, which is exactly 99. Greater than
// 0 takes the three dated users, while the two without a real date appear in no case.
INSTANTIATE_TEST_SUITE_P(Ages, AgeSelection,
                         ::testing::Values(AgeCase{5, "30", {0, 2}}, AgeCase{6, "30", {1}}, AgeCase{4, "26", {1}},
                                           AgeCase{4, "99", {2}}, AgeCase{5, "0", {0, 1, 2}},
                                           AgeCase{6, "99", {0, 1}}));

// On 06-15-96 the user born 06-30-70 already counts as 26 although the birthday is 15 days off,
// because June has come. July has not, so record 0 is still 25 and stays unchanged.
TEST(AgeSelectionDay, TheMonthCountsAndTheDayDoesNot) {
    const std::vector<FixtureUser> users{{"July", 1, "07-01-70"}, {"Late June", 1, "06-30-70"}, {"May", 1, "05-01-70"}};
    const std::string before = rig::EncodeFile(users);
    rig::Installation inst("26 <Enter> <Enter> 1 <Enter> <Space>", before, {6, 15, 1996});
    ASSERT_EQ(inst.Run(4), "");
    std::string expected = rig::WithBytes(before, At(1, R::credits), std::string("\x01\0\0\0", 4));
    expected = rig::WithBytes(expected, At(2, R::credits), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
}

// The field takes two digits, so the 3 rings the bell and is not drawn. No Enter follows, and the
// run ends when the keys run out with the entry screen still up to be looked at.
TEST(AgeEntry, HoldsTwoDigitsUnderTheAgeHeading) {
    rig::Installation inst("123", rig::EncodeFile(AgedUsers()));
    EXPECT_EQ(inst.Run(6), "keys-exhausted");
    auto& ctx = inst.ctx();
    EXPECT_EQ(ctx.rowText(3).substr(9, 14), "  ((AGE))     ");
    // An attribute is the foreground plus 16 times the background, here 10 + 128 = 138.
    EXPECT_EQ(ctx.attrAt(3, 9), 10 + 16 * 8);
    EXPECT_EQ(ctx.rowText(5).substr(5, 14), "  LESS  THAN  ");
    EXPECT_EQ(ctx.attrAt(5, 5), 15 + 16 * 4);
    EXPECT_EQ(ctx.rowText(6).substr(10, 3), "12 ");
    EXPECT_EQ(inst.Count("BELL"), 1);
}

// ---- termination ---------------------------------------------------------------

std::vector<FixtureUser> Numbered(int n) {
    std::vector<FixtureUser> users(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) users[static_cast<std::size_t>(i)].name = "N" + std::to_string(i);
    return users;
}

TEST(ScanTermination, TakesEffectOnlyBetweenRecords) {
    const std::string before = rig::EncodeFile(Numbered(10), 10);
    rig::Installation inst("", before);
    const Selection all{{Source::Security, Comparison::Equal}, 10, ""};
    long visited = 0;
    try {
        userbase::UserFile file = userbase::OpenUserFile(inst.k(), 2);
        ScanSelected(
            inst.k(), file, PredicateOf(all.criterion, all.value), DateOfToday(inst.k().con.TODAY()), RecordRead::Asked,
            [&](long record, const std::uint8_t*) {
                // The signal arrives between the two bytes of record 3.
                userbase::WriteByte(inst.k(), file, At(record, R::credits), 0xAB);
                if (record == 3) inst.ctx().backend.requestTermination();
                userbase::WriteByte(inst.k(), file, At(record, R::credits + 1), 0xCD);
                ++visited;
            });
        FAIL() << "the scan went on";
    } catch (const host::ProgramEnd& end) {
        EXPECT_EQ(end.reason, "signal");
    }
    EXPECT_EQ(visited, 4);
    std::string expected = before;
    for (long r = 0; r <= 3; ++r) expected = rig::WithBytes(expected, At(r, R::credits), "\xAB\xCD");
    EXPECT_EQ(rig::Difference(expected, inst.Users()), "");
}

TEST(ScanTermination, ArrivedBeforeTheScanWritesNothing) {
    const std::string before = rig::EncodeFile(Numbered(3));
    rig::Installation inst("y", before);
    // The request is already waiting when the item starts, so the item has to stop at a safe point
    // before its first write.
    inst.ctx().backend.requestTermination();
    EXPECT_EQ(inst.Run(7), "signal");
    EXPECT_EQ(inst.Users(), before);
}

// ---- the user file refused or gone ----------------------------------------------

TEST(UserFileFailure, VanishedFileEndsInTheFatalHandlerWithItsNumber) {
    rig::Installation inst("100 <Enter> <Enter> 500 <Enter> <Space>", rig::EncodeFile(Numbered(3)));
    // The file goes after the installation is set up, so the failure comes from the item's own
    // open.
    std::filesystem::remove(inst.usersPath());
    EXPECT_EQ(inst.Run(1), "fatal 2");
    EXPECT_EQ(inst.ctx().rowText(0).substr(0, 12), "REMOTEACCESS");
    // The handler's screen shows the same number, right-aligned in six columns.
    EXPECT_EQ(inst.ctx().rowText(3).substr(0, 6), "     2");
    EXPECT_FALSE(testkit::Exists(inst.usersPath())) << "nothing created";
}

// Runs one item on a read-only USERS.BBS and gives the reason the run
// ended. Root writes whatever the mode says, so as root the run happens in
// a child that has become the unprivileged user 65534 (the fixture is
// readable by everyone); otherwise the file's mode alone refuses.
std::string RunReadOnly(rig::Installation& inst, int item) {
    ::chmod(inst.usersPath().c_str(), 0444);
    if (::geteuid() != 0) return inst.Run(item);
    for (const std::string& dir : {inst.site().root.path(), inst.site().drive, inst.site().userDir}) {
        ::chmod(dir.c_str(), 0755);
    }
    // The writer lock and the change journal beside the user file are
    // there, as a sysop's first change left them, the journal open to all.
    ::chmod(inst.site().work.c_str(), 0777);
    testkit::WriteBytes(inst.site().userDir + "/KESTRUM.LCK", "");
    testkit::WriteBytes(inst.site().journalPath, "");
    ::chmod(inst.site().journalPath.c_str(), 0666);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                             ::setresuid(65534, 65534, 65534) == 0;
        if (!dropped) ::_exit(90);
        const std::string reason = inst.Run(item);
        ::_exit(reason == "fatal 5" ? 0 : 91);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "fatal 5" : "child status " + std::to_string(status);
}

TEST(UserFileFailure, ReadOnlyFileEndsInTheFatalHandlerWithNothingWritten) {
    const std::string before = rig::EncodeFile(Numbered(3));
    // The two items reach the file by different ways, one through the value entry and the field
    // menu, the other through a yes/no question.
    for (int item : {1, 7}) {
        rig::Installation inst(item == 7 ? "y <Space>" : "0 <Enter> <Enter> 500 <Enter> <Space>", before);
        EXPECT_EQ(RunReadOnly(inst, item), "fatal 5") << item;
        EXPECT_EQ(inst.Users(), before) << item;
    }
}

}  // namespace
}  // namespace kestrum::massedit
