// The purge of inactive users through the mass-change engine: exactly the
// users inactive for longer than the days given are marked deleted; the
// sysop, No-kill users, users already deleted and users without a readable
// last call are passed by.
#include "massedit/purge_rule.h"

#include <gtest/gtest.h>

#include "massedit/test_gate_face.h"
#include "massedit/test_rig.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {
namespace {

namespace R = userbase::UserRecord;
using rig::At;

TEST(DaysBefore, CountsBackOverMonthsYearsAndLeapDays) {
    struct Case {
        host::Date from;
        long days;
        host::Date to;
    };
    const Case cases[] = {
        {{1, 2, 2027}, 0, {1, 2, 2027}},  {{1, 2, 2027}, 2, {12, 31, 2026}}, {{3, 1, 2024}, 1, {2, 29, 2024}},
        {{3, 1, 2023}, 1, {2, 28, 2023}}, {{1, 2, 2027}, 365, {1, 2, 2026}}, {{3, 1, 2100}, 1, {2, 28, 2100}},
    };
    for (const Case& c : cases) {
        const host::Date got = DaysBefore(c.from, c.days);
        EXPECT_EQ(got.year * 10000 + got.month * 100 + got.day, c.to.year * 10000 + c.to.month * 100 + c.to.day)
            << c.days << " days before " << c.from.month << "-" << c.from.day << "-" << c.from.year;
    }
}

struct Recording final : MassChangeSink {
    std::vector<std::string> calls;
    void selected(const userbase::UserFile&, long record, const std::uint8_t*, bool changes) override {
        calls.push_back(std::to_string(record) + (changes ? " goes" : " stays"));
    }
};

TEST(Purge, MarksDeletedOnlyTheUsersInactiveForLongerThanTheDays) {
    // On 12-22-2026, 90 days back is 09-23-2026.
    struct User {
        const char* name;
        const char* lastCall;  // the eight characters MM-DD-YY
        std::uint8_t attributes1;
        const char* verdict;   // "goes", "stays", or "" when not looked at
    };
    const User users[] = {
        {"The Sysop", "01-01-90", 0, ""},          // record 0 is never taken
        {"Old Timer", "01-01-20", 0, "goes"},
        {"Last Year", "12-21-25", 0, "goes"},
        {"Just Inside", "09-23-26", 0, "stays"},   // the cutoff day itself stays
        {"Just Outside", "09-22-26", 0, "goes"},
        {"Recent", "12-20-26", 0, "stays"},
        {"Kept", "01-01-20", 0x10, ""},            // No-kill
        {"Gone Already", "01-01-20", 0x01, ""},    // Deleted
        {"Never Called", "        ", 0, "stays"},  // no date: skipped
        {"Bad Date", "02-30-25", 0, "stays"},
        {"Last Century", "12-31-99", 0, "goes"},   // 1999 by the age rule
    };
    std::vector<rig::FixtureUser> fixture;
    for (const User& u : users) {
        rig::FixtureUser f;
        f.name = u.name;
        f.attributes1 = u.attributes1;
        fixture.push_back(f);
    }
    std::string before = rig::EncodeFile(fixture);
    for (std::size_t i = 0; i < std::size(users); ++i) before = rig::WithBytes(before, At(static_cast<long>(i), R::lastDate), users[i].lastCall);
    rig::Installation inst("", before);

    const MassChange purge = PurgeChange({12, 22, 2026}, 90);
    Recording planned;
    const MassChangeOutcome plan = PlanMassChange(inst.k(), purge, planned);
    rig::RecordingGateFace face;
    auto session = OpenWrite(inst.k(), purge.what, face);
    ASSERT_TRUE(session);
    Recording done;
    const MassChangeOutcome outcome = RunMassChange(inst.k(), *session, purge, done, CloseCheck::Checked);
    ASSERT_TRUE(session->end(outcome.changed));

    std::vector<std::string> expected;
    std::string after = before;
    for (std::size_t i = 0; i < std::size(users); ++i) {
        if (std::string(users[i].verdict).empty()) continue;
        expected.push_back(std::to_string(i) + " " + users[i].verdict);
        if (std::string(users[i].verdict) == "goes") {
            after = rig::WithBytes(after, At(static_cast<long>(i), R::attributes1),
                                   std::string(1, static_cast<char>(users[i].attributes1 | 0x01)));
        }
    }
    EXPECT_EQ(planned.calls, expected) << "the dry run lists who the change changes";
    EXPECT_EQ(done.calls, expected);
    EXPECT_EQ(plan.changed, 4);
    EXPECT_EQ(outcome.changed, 4);
    EXPECT_EQ(rig::Difference(after, inst.Users()), "");
}

}  // namespace
}  // namespace kestrum::massedit
