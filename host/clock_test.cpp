// The program's day: which texts are dates, and which day a run keeps and
// hands to its children.
#include "host/clock.h"

#include <gtest/gtest.h>

namespace kestrum::host {
namespace {

// Runs each text through ParseDate and, where a date comes back, through DateText as well, so a
// month and day swapped in the parse alone would show.
TEST(ParseDate, TakesOnlyDaysTheCalendarHas) {
    struct Case {
        const char* text;
        bool isDate;
    };
    // The year 2000 is a leap year by the 400 rule and 1900 is not by the 100 rule. The last six
    // rows fail on a month or day of zero, a month of 13, or the shape of the text.
    const Case cases[] = {
        {"12-22-2026", true},  {"02-29-2028", true},  {"02-29-2000", true}, {"12-31-1999", true},
        {"02-30-2026", false}, {"02-29-2027", false}, {"02-29-1900", false}, {"04-31-2026", false},
        {"00-10-2026", false}, {"13-01-2026", false}, {"01-00-2026", false}, {"1-2-2026", false},
        {"12/22/2026", false}, {"12-22-26", false},   {"12-22-2026 ", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = ParseDate(c.text);
        EXPECT_EQ(date.has_value(), c.isDate);
        if (date) {
            EXPECT_EQ(DateText(*date), c.text) << "read back as written";
        }
    }
}

TEST(FixedToday, TheCommandLineWinsThenTheEnvironment) {
    const Date given{3, 4, 2031};
    // The two sources name different days, so the result shows which one was used.
    const std::vector<std::string> withDay{"PATH=/bin", "KESTRUM_TODAY=07-08-2040"};
    const auto fromFlag = std::get<std::optional<Date>>(FixedToday(given, withDay));
    // Stops the test here when there is no date, as the next line dereferences it.
    ASSERT_TRUE(fromFlag);
    EXPECT_EQ(DateText(*fromFlag), "03-04-2031");
    const auto fromEnvironment = std::get<std::optional<Date>>(FixedToday(std::nullopt, withDay));
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(DateText(*fromEnvironment), "07-08-2040");
    // std::get throws if the variant holds the error text, so this also checks that a missing
    // variable is not an error.
    EXPECT_FALSE(std::get<std::optional<Date>>(FixedToday(std::nullopt, {"PATH=/bin"})));
    EXPECT_EQ(std::get<std::string>(FixedToday(std::nullopt, {"KESTRUM_TODAY=02-30-2040"})),
              "KESTRUM_TODAY is \"02-30-2040\", not a date MM-DD-YYYY");
}

TEST(ChildEnvironment, CarriesAFixedDayAndReplacesAnOlderOne) {
    // The old entry sits between two others, to show that their order is kept and the new entry
    // goes to the end.
    const std::vector<std::string> parent{"A=1", "KESTRUM_TODAY=01-01-2001", "B=2"};
    EXPECT_EQ(ChildEnvironment(parent, std::nullopt), parent) << "the clock's day is not fixed for the child";
    EXPECT_EQ(ChildEnvironment(parent, Date{12, 22, 2026}),
              (std::vector<std::string>{"A=1", "B=2", "KESTRUM_TODAY=12-22-2026"}));
}

}  // namespace
}  // namespace kestrum::host
