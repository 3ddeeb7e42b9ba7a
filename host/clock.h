// The program's day. A headless run may fix it (--today); the programs it
// starts get the same day through KESTRUM_TODAY in their environment, so a
// run and the companion it launches agree on the date, whatever the host's
// clock says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/backend.h"

namespace kestrum::host {

inline constexpr std::string_view kTodayVariable = "KESTRUM_TODAY";

// MM-DD-YYYY naming a day the calendar has (02-30 and 02-29 of a common
// year are not); nothing otherwise.
std::optional<Date> ParseDate(std::string_view text);

// MM-DD-YYYY.
std::string DateText(const Date& date);

// The host clock's local date.
Date ClockToday();

// The day a headless run keeps: the one given on its command line, else
// KESTRUM_TODAY from `environment`, else none (the clock's). A
// KESTRUM_TODAY that is not a date is an error text.
std::variant<std::optional<Date>, std::string> FixedToday(const std::optional<Date>& given,
                                                          const std::vector<std::string>& environment);

// `environment` for a child: KESTRUM_TODAY set to `today` when the day is
// fixed, and left as it is otherwise.
std::vector<std::string> ChildEnvironment(std::vector<std::string> environment, const std::optional<Date>& today);

}  // namespace kestrum::host
