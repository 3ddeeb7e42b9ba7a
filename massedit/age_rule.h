// A user's age from the month and two-digit year of the birth date, on a
// given day. Two-digit years would make everyone born before 2000 a
// negative age from 2000 on, so the century is brought in: a year yy is 20yy
// when that is not after the current year, else 19yy. The month counts, the day does not: a
// birthday later in the current month already counts the new year.
#pragma once

#include <optional>
#include <string_view>

#include "host/backend.h"

namespace kestrum::massedit {

// monthChars and yearChars: the two characters each, as they stand in the
// record. Nothing when one of the four is not a digit: such a user has no
// age (a blank date is not a very old user).
std::optional<long> AgeOn(std::string_view monthChars, std::string_view yearChars, const host::Date& today);

// The year a two-digit year stands for on `today`, by the rule above.
int FullYear(int twoDigitYear, const host::Date& today);

// The date of a console TODAY text (MM-DD-YYYY).
host::Date DateOfToday(std::string_view todayText);

}  // namespace kestrum::massedit
