/*
 * Works out a whole-year age from record characters and a given date. AgeOn parses both fields
 * strictly, settles the century through FullYear and then corrects for the month; DateOfToday
 * supplies the date from console text.
 */
#include "massedit/age_rule.h"

namespace kestrum::massedit {

namespace {

std::optional<int> TwoDigits(std::string_view chars) {
    if (chars.size() != 2) return std::nullopt;
    int value = 0;
    for (char c : chars) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Skips anything that is not a digit, so text without digits gives 0 where TwoDigits would give
// nothing.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) {
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

int FullYear(int twoDigitYear, const host::Date& today) {
    const int year = 2000 + twoDigitYear;
    // In 2026, 26 gives 2026 and 27 gives 1927.
    return year > today.year ? 1900 + twoDigitYear : year;
}

std::optional<long> AgeOn(std::string_view monthChars, std::string_view yearChars, const host::Date& today) {
    const auto month = TwoDigits(monthChars);
    const auto year = TwoDigits(yearChars);
    if (!month || !year) return std::nullopt;
    const int birthYear = FullYear(*year, today);
    long age = today.year - birthYear;
    // Born in 07/70 and seen in June 1996: 26 less one is 25.
    if (*month > today.month) --age;
    return age;
}

host::Date DateOfToday(std::string_view todayText) {
    host::Date d;
    // The text needs at least six characters, since substr throws when it starts past the end.
    d.month = Number(todayText.substr(0, 2));
    d.day = Number(todayText.substr(3, 2));
    d.year = Number(todayText.substr(6));
    return d;
}

}  // namespace kestrum::massedit
