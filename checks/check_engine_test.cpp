// The check engine through a sink that records every call: each check's
// steps and findings on a small user base, the outcome, the report's limit,
// a report that cannot be written, a termination signal; and the same calls
// whether the work image comes from the work file (the checks menu) or from
// one read of USERS.BBS for every check (the command line).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

#include "checks/check_engine.h"
#include "checks/check_table.h"
#include "checks/check_test_support.h"
#include "checks/report.h"
#include "host/program_end.h"

namespace kestrum::checks {
namespace {

using demo::UserFixture;
using testing::CheckSite;
using testing::Named;

// Every call, one line each.
class RecordingSink : public CheckSink {
public:
    // The sink keeps each call as plain text, so one comparison of two string vectors checks the
    // kind, the arguments and the order of the calls together.
    void Begin(long steps) override { calls.push_back("begin " + std::to_string(steps)); }
    void Step(long step, const ShownName& name, bool findingsFollow) override {
        // The signal is raised before the line is recorded, so the step that raises it still
        // stands in `calls`. `backend` is used unchecked here, so a test that sets `stopAt` must
        // set `backend` too.
        if (stopAt && step == *stopAt) backend->requestTermination();
        calls.push_back("step " + std::to_string(step) + " [" + std::string(name.text()) + "]" +
                        (findingsFollow ? " findings" : ""));
    }
    // Builds one line from the finding, for example "found 0 Ann Lee (05-17-64) & 1 ann lee
    // (05-17-64) field 0 label [ Dupe (D.O.B.) ] listed [...]". The brackets make leading and
    // trailing spaces count in the comparison. A finding past the report's limit ends in "
    // unlisted" and stays out of `listed`, which can therefore be compared with the entries of the
    // report file.
    void Found(const CheckFinding& f) override {
        std::string line = "found " + User(f.first);
        if (f.second) line += " & " + User(*f.second);
        line += " field " + std::to_string(f.field) + " label [" + f.label + "]";
        line += f.listed ? " listed [" + f.line + "]" : " unlisted";
        calls.push_back(line);
        if (f.listed) listed.push_back(f.line);
    }
    void End() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::vector<std::string> listed;  // the report lines, in order
    // A termination signal arrives while this step is shown.
    std::optional<long> stopAt;
    // Not owned; needed only where `stopAt` is set.
    host::HeadlessBackend* backend = nullptr;

private:
    // A missing value leaves out the parentheses altogether, while a value that is present but
    // empty would give " ()", so the two cannot be mistaken for each other.
    static std::string User(const CheckedUser& u) {
        return std::to_string(u.record) + " " + u.name + (u.value ? " (" + *u.value + ")" : "");
    }
};

// Pads a name with spaces to the 24 columns it has in steps and report lines: "Ann Lee" gets 17
// spaces. A longer text is returned uncut.
std::string Shown(const std::string& s) { return s.size() < 24 ? s + std::string(24 - s.size(), ' ') : s; }

// Sets every field that the pair checks and the garbage check compare. The password is given as
// its CRC, so two users with the same number have the same password as far as the check can tell.
UserFixture Person(const std::string& name, std::uint32_t crc, const std::string& born, const std::string& handle,
                   const std::string& data, const std::string& voice, const std::string& location) {
    UserFixture u = Named(name);
    u.passwordCrcOverride = crc;
    u.birthDate = born;
    u.handle = handle;
    u.dataPhone = data;
    u.voicePhone = voice;
    u.location = location;
    return u;
}

// Three users: 0 and 1 alike in everything but their voice numbers, 2 born
// on their day of another year, with garbage in its name; 1 has a slash in
// its location.
std::vector<UserFixture> ThreeUsers() {
    // The values fix each check's answer. CRC 7 twice makes a password pair; 555-123 and 555-124
    // are alike enough for a finding, 555-123 and 9 are not. The empty phone numbers and location
    // of the last user give no finding, while the apostrophe in its name does.
    return {Person("Ann Lee", 7, "05-17-64", "DARKLORD", "555-123", "555-123", "Perth"),
            Person("ann lee", 7, "05-17-64", "darklord", "555-124", "9", "Sydney/NSW"),
            Person("Bob O'Brien", 9, "05-17-71", "Bob", "", "", "")};
}

// A check by the name that `CheckNamed` looks up, with the whole list of calls expected from it,
// from "begin" to "end".
struct EngineCase {
    const char* check;
    std::vector<std::string> calls;
};

// GoogleTest finds this by its name and prints the check's name in a failure message, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.check; }

// The step lines carry the padded name and no ending; a case adds " findings" where the step is
// expected to announce some.
const std::string kAnn = "step 0 [" + Shown("Ann Lee") + "]";
const std::string kAnnLower = "step 1 [" + Shown("ann lee") + "]";
const std::string kBob = "step 2 [" + Shown("Bob O'Brien") + "]";

// The finding of user 0 with user `second`, its compared values ("-":
// none printed).
std::string Pair(const std::string& label, const std::string& firstValue, const std::string& secondValue,
                 int second = 1) {
    // Indexed by `second`, so the names must stay in the order of `ThreeUsers`.
    const std::string names[] = {"Ann Lee", "ann lee", "Bob O'Brien"};
    const auto value = [](const std::string& v) { return v == "-" ? std::string() : " (" + v + ")"; };
    // Must match what `RecordingSink::Found` builds, character for character. The names after
    // "found" are unpadded, those inside the report line are padded to 24. With second = 2 and the
    // values 05-17-64 and 05-17-71 it begins "found 0 Ann Lee (05-17-64) & 2 Bob O'Brien
    // (05-17-71)".
    return "found 0 Ann Lee" + value(firstValue) + " & " + std::to_string(second) + " " + names[second] +
           value(secondValue) + " field 0 label [" + label + "] listed [" +
           ReportLine(Shown("Ann Lee"), label, Shown(names[second])) + "]";
}

class EngineCalls : public ::testing::TestWithParam<EngineCase> {};

// Runs one check over the three users and compares the complete list of calls, then holds the
// outcome and the report file against the same list. With so few findings the limit plays no part,
// so found and listed must be equal.
TEST_P(EngineCalls, StepsEveryUserAndHandsEachFindingUnderItsUserInOrder) {
    const EngineCase& c = GetParam();
    const CheckDefinition& check = *CheckNamed(c.check);
    CheckSite site;
    site.WriteUsers(ThreeUsers());
    Kestrum& k = site.Start("");
    // The work file is named without a folder, so the working folder must be the site's before the
    // check runs; the later look for USERS.VEK in `site.work` relies on it.
    const testkit::ScopedCwd in(site.work);
    WorkFileImages images("USERS.VEK");
    RecordingSink sink;
    const CheckOutcome outcome = RunCheck(k, check, sink, {.images = &images});
    EXPECT_EQ(sink.calls, c.calls);
    long found = 0;
    // `rfind` with position 0 can match only at the start of the string, so this is a prefix test,
    // and its bool adds 0 or 1.
    for (const std::string& call : c.calls) found += call.rfind("found", 0) == 0;
    EXPECT_EQ(outcome.findings, found);
    EXPECT_EQ(outcome.listed, found);
    EXPECT_TRUE(outcome.counted);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.reportWritten);
    EXPECT_FALSE(outcome.trouble);
    EXPECT_EQ(outcome.whyNoReport(), "");
    EXPECT_EQ(outcome.limitLine, "");
    EXPECT_EQ(site.Entries(std::string(check.reportFile)), sink.listed) << "the report lists what was handed on";
    EXPECT_FALSE(testkit::Exists(site.work + "/USERS.VEK")) << "the work file goes at the end";
    EXPECT_FALSE(k.silentNames);
}

// The pair checks begin with 2 steps for 3 users, because the last user has nobody after it to be
// compared with; the garbage and index checks take all 3. A pair stands under its first user only,
// so "ann lee" has no findings in the password case. The birthday case shows the order with three
// alike: 0 with 1, 0 with 2, then 1 with 2.
INSTANTIATE_TEST_SUITE_P(
    ThreeUsers, EngineCalls,
    ::testing::Values(
        EngineCase{"password",
                   {"begin 2", kAnn + " findings", Pair(" Dupe (PASSWORD)  ", "-", "-"), kAnnLower, "end"}},
        EngineCase{"dob",
                   {"begin 2", kAnn + " findings", Pair(" Dupe (D.O.B.) ", "05-17-64", "05-17-64"), kAnnLower, "end"}},
        EngineCase{"birthday",
                   {"begin 2", kAnn + " findings", Pair(" Dupe (BIRTHDAY) ", "05-17-64", "05-17-64"),
                    Pair(" Dupe (BIRTHDAY) ", "05-17-64", "05-17-71", 2), kAnnLower + " findings",
                    "found 1 ann lee (05-17-64) & 2 Bob O'Brien (05-17-71) field 0 label [ Dupe (BIRTHDAY) ] listed [" +
                        ReportLine(Shown("ann lee"), " Dupe (BIRTHDAY) ", Shown("Bob O'Brien")) + "]",
                    "end"}},
        EngineCase{"names",
                   {"begin 2", kAnn + " findings", Pair(" Similar (NAME) As ", "Ann Lee", "ann lee"), kAnnLower,
                    "end"}},
        EngineCase{"handles",
                   {"begin 2", kAnn + " findings", Pair(" Similar (HANDLE) As ", "DARKLORD", "darklord"), kAnnLower,
                    "end"}},
        EngineCase{"data",
                   {"begin 2", kAnn + " findings", Pair("555-123/555-124  ", "555-123", "555-124"), kAnnLower,
                    "end"}},
        EngineCase{"voice", {"begin 2", kAnn, kAnnLower, "end"}},
        EngineCase{"garbage",
                   {"begin 3", kAnn, kAnnLower + " findings",
                    "found 1 ann lee (Sydney/NSW) field 2 label [ (LOCATION) contains garbage charectors!] listed [" +
                        ReportLine(Shown("ann lee"), " (LOCATION) contains garbage charectors!", "") + "]",
                    kBob + " findings",
                    "found 2 Bob O'Brien (Bob O'Brien) field 0 label [ (NAME) contains garbage charectors!] listed [" +
                        ReportLine(Shown("Bob O'Brien"), " (NAME) contains garbage charectors!", "") + "]",
                    "end"}},
        // A file's finding comes before the first user, naming no one.
        EngineCase{"index",
                   {"begin 3",
                    "found -1  (USERSIDX.BBS is missing) field 0 label [ is missing] listed [" +
                        ReportLine(Shown("USERSIDX.BBS"), " is missing", "") + "]",
                    kAnn, kAnnLower, kBob, "end"}}),
    [](const ::testing::TestParamInfo<EngineCase>& p) { return std::string(p.param.check); });

// Past the report's 801: the menu's way hands on the first 801 and counts
// the rest where the rule can; every finding handed on leaves the report's
// bytes as they are.
struct LimitCase {
    const char* what;
    const char* check;
    // A function and not a ready list, so that the hundreds of users are built when the case runs
    // and not when the cases are registered.
    std::function<std::vector<UserFixture>()> users;
    // The number of findings the rule has on these users, also where the check itself cannot give
    // it.
    long findings;
    bool counted;  // without every finding handed on
    // The last line of the report, without its line end.
    std::string limitLine;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class PastTheReport : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PastTheReport, ListsTheFirst801AndSaysWhatItLeftOut) {
    const LimitCase& c = GetParam();
    const CheckDefinition& check = *CheckNamed(c.check);
    CheckSite site;
    site.WriteUsers(c.users());
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    std::string menuReport;
    // The order matters: the first round leaves its report in `menuReport`, and the second, which
    // hands on every finding, must write the same bytes. Each round has its own images and sink,
    // so no calls carry over.
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every finding" : "the report's");
        WorkFileImages images("USERS.VEK");
        RecordingSink sink;
        const CheckOutcome outcome = RunCheck(k, check, sink, {.everyFinding = every, .images = &images});
        long found = 0;
        long unlisted = 0;
        for (const std::string& call : sink.calls) {
            found += call.rfind("found", 0) == 0;
            unlisted += call.find(" unlisted") != std::string::npos;
        }
        EXPECT_EQ(outcome.listed, kReportCapacity);
        // Without `everyFinding` the sink gets exactly the 801 findings of the report and none
        // marked unlisted. With it, the 990 password pairs arrive as 801 listed and 189 unlisted.
        EXPECT_EQ(found, every ? c.findings : kReportCapacity);
        EXPECT_EQ(unlisted, every ? c.findings - kReportCapacity : 0);
        EXPECT_EQ(outcome.counted, every || c.counted);
        // A rule that stops looking at the limit has no total to compare, so `findings` is checked
        // only where the outcome says it was counted.
        if (outcome.counted) {
            EXPECT_EQ(outcome.findings, c.findings);
        }
        EXPECT_EQ(outcome.limitLine, c.limitLine);
        const std::string report = site.ReportBytes(std::string(check.reportFile));
        // The 2 is the line end after the limit line. Cutting from the end proves that nothing
        // follows that line in the file.
        EXPECT_EQ(report.substr(report.size() - c.limitLine.size() - 2), c.limitLine + "\r\n");
        if (every) {
            EXPECT_EQ(report, menuReport) << "the same report, however many findings are handed on";
        }
        menuReport = report;
    }
}

// The expected numbers follow from the users: 45 with one password make 45 * 44 / 2 = 990 pairs,
// 189 past the limit, and two bad fields in each of 801 users make 1602, again 801 past it.
INSTANTIATE_TEST_SUITE_P(
    Checks, PastTheReport,
    ::testing::Values(
        // 45 users of one password: 990 pairs.
        LimitCase{"an exact rule counts what it leaves out", "password",
                  [] {
                      std::vector<UserFixture> users;
                      // Counting from 100 gives all names the same length, "User 100" to "User
                      // 144".
                      for (int u = 0; u < 45; ++u) users.push_back(Named("User " + std::to_string(100 + u)));
                      for (UserFixture& u : users) u.passwordCrcOverride = 77;
                      return users;
                  },
                  990, true, "... list stops at 801 findings; 189 more not listed"},
        // A one-letter handle is in every later one that holds the letter;
        // those, of one length and all different, hold none of the others:
        // 900 findings.
        LimitCase{"a similarity rule does not count", "handles",
                  [] {
                      std::vector<UserFixture> users{Named("X")};
                      for (int u = 0; u < 900; ++u) {
                          UserFixture f = Named("User");
                          // The first three letters write `u` in base 26 and the last is the X
                          // that the first user's handle looks for: 0 gives AAAX, 27 gives ABBX,
                          // 899 gives BIPX. The X must stay in all of them and no two may be
                          // equal, or the count of 900 changes.
                          f.handle = {static_cast<char>('A' + u / 676), static_cast<char>('A' + u / 26 % 26),
                                      static_cast<char>('A' + u % 26), 'X'};
                          users.push_back(f);
                      }
                      return users;
                  },
                  900, false, "... list stops at 801 findings; any more are not listed"},
        // 801 users with an apostrophe in their names and locations: 1602.
        LimitCase{"the garbage check counts every field",
                  "garbage",
                  [] {
                      std::vector<UserFixture> users;
                      for (int u = 0; u < 801; ++u) {
                          // The name and the location are each a finding and the handle is not, so
                          // every user adds two. The report is full with the name of user 400, and
                          // the location of that same user is the first finding left out.
                          UserFixture f = Named("O'User");
                          f.handle = "Clean";
                          f.location = "St. John's";
                          users.push_back(f);
                      }
                      return users;
                  },
                  1602, true, "... list stops at 801 findings; 801 more not listed"}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.check); });

// The index check on 900 users whose index entries are all wrong: each
// user's two findings are handed on under its own step, as found, the
// report keeps its 801 and counts the rest.
TEST(CheckEngine, TheIndexChecksFindingsComeUnderTheirUsersAsFound) {
    CheckSite site;
    constexpr long kUsers = 900;
    std::vector<UserFixture> users;
    for (long u = 0; u < kUsers; ++u) users.push_back(Named("User " + std::to_string(u)));
    site.WriteUsers(users);
    // One entry of 8 bytes for each user, 7200 bytes in all.
    testkit::WriteBytes(site.userDir + "/USERSIDX.BBS", std::string(kUsers * 8, '\0'));
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every finding" : "the report's");
        WorkFileImages images("USERS.VEK");
        RecordingSink sink;
        const CheckOutcome outcome = RunCheck(k, *CheckNamed("index"), sink, {.everyFinding = every, .images = &images});
        // This check counts past the limit in both rounds: 900 users with two findings make 1800,
        // and 1800 - 801 leaves the 999 of the limit line.
        EXPECT_EQ(outcome.findings, 2 * kUsers);
        EXPECT_EQ(outcome.listed, kReportCapacity);
        EXPECT_EQ(outcome.limitLine, "... list stops at 801 findings; 999 more not listed");
        // Holds the user of the latest "step" line while the calls are walked in order, so each
        // finding can be checked against the step it came under.
        long step = -1;
        long handed = 0;
        for (const std::string& call : sink.calls) {
            if (call.rfind("step ", 0) == 0) {
                // Skips the 5 characters of "step "; `stol` then reads the number and stops at the
                // space behind it. The 6 further down skips "found " in the same way.
                step = std::stol(call.substr(5));
                continue;
            }
            if (call.rfind("found ", 0) != 0) continue;
            ++handed;
            const long user = std::stol(call.substr(6));
            ASSERT_EQ(user, step) << call;
            // `handed` has already been raised, so the odd findings must be field 1 and the even
            // ones field 2. The 801st is odd: in the round without `everyFinding` the last user
            // handed on shows just its first finding.
            EXPECT_NE(call.find(" field " + std::string(handed % 2 ? "1" : "2")), std::string::npos) << call;
        }
        EXPECT_EQ(handed, every ? 2 * kUsers : kReportCapacity);
        EXPECT_EQ(site.Entries("INDEX.DUP").size(), static_cast<std::size_t>(kReportCapacity));
    }
}

// Two failures at different moments. One stops the check before its pass, the other shows itself
// when the pass has run; both must leave no report to be taken for a result, and a text that gives
// the reason.
TEST(CheckEngine, AReportThatCannotBeWrittenIsNoResultAndSaysWhy) {
    struct Case {
        const char* what;
        long sizeLimit;  // 0: a folder at the report's name
        // Whether the pass ran to its end, which is a separate matter from whether its report
        // could be written.
        bool completed;
        std::string why;
    };
    const Case cases[] = {
        {"a folder at its name", 0, false, "Cannot write the report file PASS.DUP: it is a folder"},
        // The 388 bytes of the header fit, the finding after them does not.
        {"a disk that fills at its findings", 500, true, "Cannot write the report file PASS.DUP: the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckSite site;
        site.WriteUsers({Named("Ann"), Named("Bob")});
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        // A folder under the report's name keeps a file of that name from being opened for
        // writing.
        if (c.sizeLimit == 0) std::filesystem::create_directory(site.work + "/PASS.DUP");
        WorkFileImages images("USERS.VEK");
        RecordingSink sink;
        std::optional<testkit::ScopedFileSizeLimit> full;
        // Set as late as possible, so that the files of the site itself are written without the
        // limit. The `optional` lets it be lifted again before the loop body ends, ahead of the
        // expectations.
        if (c.sizeLimit > 0) full.emplace(c.sizeLimit);
        const CheckOutcome outcome = RunCheck(k, *CheckNamed("password"), sink, {.images = &images});
        full.reset();
        EXPECT_EQ(outcome.completed, c.completed);
        EXPECT_FALSE(outcome.reportWritten);
        ASSERT_TRUE(outcome.trouble);
        EXPECT_EQ(outcome.whyNoReport(), c.why);
        // Both sides are bools: with the folder in the way not even "begin" may be recorded, while
        // on the full disk the sink must have had its calls.
        EXPECT_EQ(sink.calls.empty(), !c.completed) << "no pass runs without its report's header";
        if (c.sizeLimit > 0) {
            EXPECT_FALSE(testkit::Exists(site.work + "/PASS.DUP")) << "no header alone stands for a result";
        }
        EXPECT_FALSE(testkit::Exists(site.work + "/USERS.VEK"));
    }
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // `directory_iterator` gives the entries in no fixed order, so two listings could differ
    // without a change in the folder if they were not sorted.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CheckEngine, WithoutAReportItStillListsTheFirst801AndWritesNothing) {
    CheckSite site;
    site.WriteUsers(ThreeUsers());
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    // The images come from a read of USERS.BBS here, not from a work file, since the test wants no
    // new file in the folder at all.
    SharedWorkImages images({CheckNamed("birthday")});
    RecordingSink sink;
    // Taken after `Start`, so that whatever the start itself puts into the folder does not count
    // as new.
    const auto before = Listing(site.work);
    const CheckOutcome outcome = RunCheck(k, *CheckNamed("birthday"), sink, {.writeReport = false, .images = &images});
    // The three birthday pairs of `ThreeUsers`: 0 with 1, 0 with 2, and 1 with 2. `listed` still
    // counts those the report would have held, though none is written.
    EXPECT_EQ(outcome.findings, 3);
    EXPECT_EQ(outcome.listed, 3);
    EXPECT_FALSE(outcome.reportWritten);
    EXPECT_EQ(outcome.whyNoReport(), "no report was asked for");
    EXPECT_EQ(Listing(site.work), before) << "nothing new in the working folder";
}

TEST(CheckEngine, ATerminationSignalEndsThePassAfterItsSinkHasEnded) {
    // One pair check and one that tests characters, so that both kinds of pass are seen to stop.
    for (const char* name : {"password", "garbage"}) {
        SCOPED_TRACE(name);
        CheckSite site;
        site.WriteUsers(ThreeUsers());
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        WorkFileImages images("USERS.VEK");
        RecordingSink sink;
        // It must be the backend that `k` runs on; a signal raised on another one would not reach
        // the pass.
        sink.backend = &site.ctx->backend;
        sink.stopAt = 0;
        EXPECT_THROW(RunCheck(k, *CheckNamed(name), sink, {.images = &images}), host::ProgramEnd);
        // An assertion that ends the test, because `back()` on an empty vector is undefined.
        ASSERT_FALSE(sink.calls.empty());
        EXPECT_EQ(sink.calls.back(), "end");
        // Steps alone are counted. Whether the findings of user 0 still come after the signal is
        // left open.
        EXPECT_EQ(std::count_if(sink.calls.begin(), sink.calls.end(),
                                [](const std::string& c) { return c.rfind("step", 0) == 0; }),
                  1)
            << "no user after the signal";
    }
}

// Users whose texts are drawn from a few characters, with length bytes that
// run past their fields now and then: both ways to the work image give
// every check the same steps and findings, byte for byte.
std::vector<UserFixture> MixedUsers(unsigned seed, int count) {
    // The same seed gives the same numbers from `mt19937`, but the distributions may turn them
    // into different users under another standard library. So the tests compare two runs with each
    // other and expect no fixed findings. Each draw also moves all later ones: adding a field
    // changes every user after it.
    std::mt19937 rng(seed);
    // Draws a length from 0 to `longest`, then replaces each space by a character of the alphabet.
    // A character written twice in the alphabet comes up twice as often.
    const auto text = [&](std::string_view alphabet, int longest) {
        std::string t(std::uniform_int_distribution<int>(0, longest)(rng), ' ');
        for (char& c : t) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        return t;
    };
    std::vector<UserFixture> users;
    for (int u = 0; u < count; ++u) {
        UserFixture s;
        s.name = text("AABb -'", 9);
        s.handle = text("AAbB \x82", 7);
        s.location = text("Ab,. /", 8);
        s.dataPhone = text("5512-", 10);
        s.voicePhone = text("5512- ", 10);
        // Six values for hundreds of users make equal passwords certain. The dates below are as
        // few: 2 months, 3 days and 2 years give 12, from 01-10-60 to 02-12-61.
        s.passwordCrcOverride = std::uniform_int_distribution<std::uint32_t>(0, 5)(rng);
        s.birthDate = "0" + std::to_string(std::uniform_int_distribution<int>(1, 2)(rng)) + "-1" +
                      std::to_string(std::uniform_int_distribution<int>(0, 2)(rng)) + "-6" +
                      std::to_string(std::uniform_int_distribution<int>(0, 1)(rng));
        // About one user in twelve. The byte at offset 0 is the length of the name, and 60 takes
        // the text past the location's length byte at offset 36; the three patches below overwrite
        // single bytes further on in the record.
        if (std::uniform_int_distribution<int>(0, 11)(rng) == 0) s.rawPatches.push_back({0, {60}});
        if (std::uniform_int_distribution<int>(0, 11)(rng) == 0) s.rawPatches.push_back({266, {50}});
        if (std::uniform_int_distribution<int>(0, 11)(rng) == 0) s.rawPatches.push_back({387, {40}});
        if (std::uniform_int_distribution<int>(0, 11)(rng) == 0) s.rawPatches.push_back({403, {40}});
        users.push_back(s);
    }
    return users;
}

TEST(CheckEngine, TheMenusWorkFileAndTheCommandLinesOneReadGiveTheSameCalls) {
    CheckSite site;
    site.WriteUsers(MixedUsers(5, 300));
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    std::vector<const CheckDefinition*> all;
    for (const CheckDefinition& c : kChecks) all.push_back(&c);
    // Made once for all checks and outside the loop, whereas each check gets a work file of its
    // own.
    SharedWorkImages shared(all);
    for (const CheckDefinition& check : kChecks) {
        SCOPED_TRACE(check.name);
        WorkFileImages workFile("USERS.VEK");
        RecordingSink menu;
        RecordingSink commandLine;
        const CheckOutcome byMenu = RunCheck(k, check, menu, {.everyFinding = true, .images = &workFile});
        // Must be read before the second run, which writes a report of the same name over it.
        const std::string report = site.ReportBytes(std::string(check.reportFile));
        const CheckOutcome byCommandLine = RunCheck(k, check, commandLine, {.everyFinding = true, .images = &shared});
        EXPECT_EQ(commandLine.calls, menu.calls);
        EXPECT_EQ(byCommandLine.findings, byMenu.findings);
        // Two empty lists would be equal as well, so each check must have found something for the
        // comparison to mean anything.
        EXPECT_GT(byMenu.findings, 0);
        EXPECT_EQ(site.ReportBytes(std::string(check.reportFile)), report);
    }
    // 117 bytes for each user. A range that several checks need is held once, so date of birth and
    // birthday share the 9 bytes of the date.
    EXPECT_EQ(shared.stride(), 36 + 36 + 36 + 9) << "name, handle, password to voice number, date: each once";
}

// More marked users than the one read keeps records of (a read shared with
// a pair check): those past them are read again, one by one, and give what
// the menu's blocks give.
TEST(CheckEngine, TheUsersPastTheOnesHeldAreReadAgainAlike) {
    std::vector<UserFixture> users = MixedUsers(9, 1200);
    // Gives 600 of the 1200 names an apostrophe, on top of those with random garbage.
    for (std::size_t u = 0; u < users.size(); u += 2) users[u].name += "'";
    CheckSite site;
    site.WriteUsers(users);
    Kestrum& k = site.Start("");
    const testkit::ScopedCwd in(site.work);
    const CheckDefinition& garbage = *CheckNamed("garbage");
    for (const bool every : {false, true}) {
        SCOPED_TRACE(every ? "every finding" : "the report's");
        // The password check is never run here. It is in the list because the read keeps a limited
        // number of records only when a pair check shares it.
        SharedWorkImages shared({CheckNamed("password"), &garbage});
        WorkFileImages workFile("USERS.VEK");
        RecordingSink menu;
        RecordingSink commandLine;
        const CheckOutcome byMenu = RunCheck(k, garbage, menu, {.everyFinding = every, .images = &workFile});
        const CheckOutcome byCommandLine = RunCheck(k, garbage, commandLine, {.everyFinding = every, .images = &shared});
        EXPECT_EQ(commandLine.calls, menu.calls);
        EXPECT_EQ(byCommandLine.findings, byMenu.findings);
        // The garbage check counts what it does not hand on, so the total passes 1000 in both
        // rounds, also in the one that stops at 801.
        EXPECT_GT(byMenu.findings, 1000);
    }
}

}  // namespace
}  // namespace kestrum::checks
