// The age rule with a fixed today: the century, the month rule, and dates
// that are not dates.
#include "massedit/age_rule.h"

#include <gtest/gtest.h>

#include "massedit/criterion.h"

namespace kestrum::massedit {
namespace {

struct AgeCase {
    host::Date today;
    std::string month;
    std::string year;
    std::optional<long> age;
};

void PrintTo(const AgeCase& c, std::ostream* os) {
    *os << c.month << "-dd-" << c.year << " on " << c.today.month << "-" << c.today.day << "-" << c.today.year;
}

class AgeRule : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AgeRule, GivesTheAgeInWholeYears) {
    const AgeCase& c = GetParam();
    EXPECT_EQ(AgeOn(c.month, c.year, c.today), c.age) << c.month << "-dd-" << c.year;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgeRule,
    ::testing::Values(
        // The birth month after this month makes one year less; the day
        // is not looked at.
        AgeCase{{6, 15, 1996}, "07", "70", 25}, AgeCase{{6, 15, 1996}, "06", "70", 26},
        AgeCase{{6, 15, 1996}, "05", "70", 26},
        // Across the century: born before 2000, counted today.
        AgeCase{{12, 22, 2026}, "05", "70", 56}, AgeCase{{1, 5, 2026}, "12", "99", 26},
        AgeCase{{12, 22, 2026}, "03", "08", 18},
        // A year not after this year is this century, one later the last.
        AgeCase{{12, 22, 2026}, "12", "26", 0}, AgeCase{{12, 22, 2026}, "01", "27", 99},
        AgeCase{{12, 22, 2026}, "01", "00", 26},
        // In 1996 the two-digit years of the last century stay there.
        AgeCase{{6, 15, 1996}, "01", "96", 0},
        // Not a date: no age at all.
        AgeCase{{12, 22, 2026}, "  ", "  ", std::nullopt}, AgeCase{{12, 22, 2026}, "05", "7a", std::nullopt},
        AgeCase{{12, 22, 2026}, " 5", "70", std::nullopt}, AgeCase{{12, 22, 2026}, "05", std::string("\0\0", 2), std::nullopt}));

TEST(TodayText, GivesMonthDayAndFourDigitYear) {
    const host::Date d = DateOfToday("06-15-1996");
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.year, 1996);
}

TEST(Criteria, CompareTheUserValueStrictly) {
    const Criterion greater{Source::Security, Comparison::Greater};
    const Criterion less{Source::Security, Comparison::Less};
    const Criterion equal{Source::Age, Comparison::Equal};
    EXPECT_FALSE(Selects(greater, 100, 100));
    EXPECT_TRUE(Selects(greater, 101, 100));
    EXPECT_TRUE(Selects(less, 99, 100));
    EXPECT_FALSE(Selects(less, 100, 100));
    EXPECT_TRUE(Selects(equal, 0, 0));
    EXPECT_FALSE(Selects(equal, 1, 0));
    // A user without an age is never selected, whatever the comparison.
    for (auto c : {Comparison::Equal, Comparison::Greater, Comparison::Less}) {
        EXPECT_FALSE(Selects({Source::Age, c}, std::nullopt, 0));
    }
}

}  // namespace
}  // namespace kestrum::massedit
