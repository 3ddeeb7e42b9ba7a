// The selection predicate on users written by the demo writer: each kind of
// condition and join selects whom it should, read from a record in memory
// (the command line) and from the user file a field at a time (the menus)
// alike.
#include "massedit/criterion.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "massedit/selection_scan.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {
namespace {

using Op = Predicate::Op;
using userbase::EditKind;

// The name must be in the field table under this kind, as the result is used straight away.
const userbase::NumberField& Number(std::string_view name) { return userbase::EditableNamed(EditKind::Number, name)->number; }
const userbase::AttributeSwitch& Switch(std::string_view name) { return userbase::EditableNamed(EditKind::Switch, name)->sw; }

// On 06-15-2026: Ann is 55 (born in July), Bo 56; Cy's dates are no dates.
std::vector<demo::UserFixture> ThreeUsers() {
    std::vector<demo::UserFixture> users(3);
    users[0].name = "Ann";
    users[0].security = 10;
    users[0].birthDate = "07-01-70";
    users[0].lastDate = "12-31-24";
    users[0].credits = -2;
    users[0].attributes2 = demo::Attr2::hidden;
    // Bit 2 of the first flag byte, which the cases below ask for as flag('A', 2).
    users[0].flags = {0x04, 0, 0, 0};
    users[1].name = "Bo";
    users[1].security = 100;
    // Bo's birthday is still fifteen days off, but June counts as reached, so 2026 - 1970 gives
    // 56. Ann's July does not, which leaves her at 55.
    users[1].birthDate = "06-30-70";
    users[1].lastDate = "02-29-96";
    // Above 65535, so a read of only two bytes would lose part of it.
    users[1].credits = 70000;
    users[2].name = "Cy";
    // The top of an unsigned 16-bit value. Read as signed it would be -1, and "at most 100" would
    // wrongly take Cy.
    users[2].security = 65535;
    users[2].birthDate = "  -  -  ";
    // Made of digits, unlike the blank birth date, but month 13 fails the range check: the two
    // dates fail in different ways.
    users[2].lastDate = "13-01-25";
    users[2].attributes1 = demo::Attr1::deleted;
    users[2].flags = {0, 0, 0, 0x80};
    return users;
}

// One predicate and the record numbers, counted from 0, that it must select. The builder is handed
// an empty predicate and must build its outermost node last, because that one becomes the root.
struct Case {
    const char* what;
    std::function<void(Predicate&)> build;
    std::set<long> selected;
};

// Two age cases belong together: NotEqual leaves Cy out because he has no age, while a negated
// comparison takes him in. The "or" case needs both operands, as "deleted" brings in only Cy and
// the flag only Ann.
const Case kCases[] = {
    {"everyone, built of nothing", [](Predicate&) {}, {0, 1, 2}},
    {"credits in debit", [](Predicate& p) { p.number(Number("credits"), Op::Less, 0); }, {0}},
    {"credits past 16 bits", [](Predicate& p) { p.number(Number("credits"), Op::Greater, 65535); }, {1}},
    {"security at its top", [](Predicate& p) { p.number(Number("security"), Op::Equal, 65535); }, {2}},
    {"security at most 100", [](Predicate& p) { p.number(Number("security"), Op::LessOrEqual, 100); }, {0, 1}},
    {"the month counts", [](Predicate& p) { p.age(Op::Equal, 56); }, {1}},
    {"no date, no age", [](Predicate& p) { p.age(Op::NotEqual, 56); }, {0}},
    {"not across no age", [](Predicate& p) { p.negate(p.age(Op::Greater, 0)); }, {2}},
    {"last call before 2025", [](Predicate& p) { p.lastCall(Op::Less, 20250101); }, {0, 1}},
    {"a leap day", [](Predicate& p) { p.lastCall(Op::Equal, 19960229); }, {1}},
    {"a switch", [](Predicate& p) { p.switchOn(Switch("hidden")); }, {0}},
    {"a flag", [](Predicate& p) { p.flag('A', 2); }, {0}},
    {"or", [](Predicate& p) { p.join(Predicate::Kind::Or, p.switchOn(Switch("deleted")), p.flag('A', 2)); }, {0, 2}},
    {"and", [](Predicate& p) { p.join(Predicate::Kind::And, p.flag('D', 7), p.switchOn(Switch("deleted"))); }, {2}},
};

class PredicateOnUsers : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the context needs the directory's
    // path, and k refers into the context.
    testkit::TempDir root;
    testkit::HeadlessContext ctx{"", {"KESTRUM_DRIVE_C=" + root.path()}};
    Kestrum& k = ctx.k;
    // A fixed day keeps the expected ages from changing with the date of the run.
    const host::Date today{6, 15, 2026};
    std::vector<std::uint8_t> file = demo::EncodeUserFile(ThreeUsers());

    void SetUp() override {
        testkit::WriteBytes(root / "RA/USERS.BBS", std::string(file.begin(), file.end()));
        k.ra.userBase = "C:\\RA\\";
    }
};

TEST_F(PredicateOnUsers, SelectsTheSameFromMemoryAndFromTheFile) {
    userbase::UserFile users = userbase::OpenUserFile(k, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Predicate p;
        c.build(p);
        std::set<long> inMemory;
        std::set<long> inFile;
        for (long r = 0; r < 3; ++r) {
            if (p.selects(RecordInMemory(file.data() + userbase::RecordOffset(r, 0)), today)) inMemory.insert(r);
            if (p.selects(RecordInFile(k, users, r), today)) inFile.insert(r);
        }
        // Compared separately, so a failure tells which of the two readers went wrong.
        EXPECT_EQ(inMemory, c.selected);
        EXPECT_EQ(inFile, c.selected);
    }
    userbase::CloseUserFile(k, users);
}

// The one loop: read whole or a field at a time, it visits the same
// records, hands the bytes on only when it read them whole, and steps
// through every record.
TEST_F(PredicateOnUsers, TheScanVisitsTheSelectedEitherWay) {
    Predicate p;
    // Takes Ann (10) and Bo (100) and leaves out Cy (65535).
    p.number(Number("security"), Op::Less, 1000);
    userbase::UserFile users = userbase::OpenUserFile(k, 0);
    for (const RecordRead read : {RecordRead::Asked, RecordRead::Whole}) {
        std::set<long> visited;
        long steps = 0;
        ScanSelected(
            k, users, p, today, read,
            [&](long record, const std::uint8_t* bytes) {
                visited.insert(record);
                if (read == RecordRead::Whole) {
                    // A failed ASSERT returns from this lambda only: it shields the next line from
                    // a null pointer, but the scan goes on.
                    ASSERT_NE(bytes, nullptr);
                    // Byte 1 holds the name's first character. The three names begin with
                    // different letters, so this shows that the bytes belong to the record
                    // visited.
                    EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(ThreeUsers()[static_cast<std::size_t>(record)].name[0]));
                } else {
                    EXPECT_EQ(bytes, nullptr);
                }
            },
            [&](long n) { steps = n; });
        EXPECT_EQ(visited, (std::set<long>{0, 1}));
        // The last step reported is 3, not 2, so a record that is not selected still counts as a
        // step.
        EXPECT_EQ(steps, 3);
    }
    userbase::CloseUserFile(k, users);
}

}  // namespace
}  // namespace kestrum::massedit
