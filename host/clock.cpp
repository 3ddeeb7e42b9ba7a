/*
 * Turns MM-DD-YYYY texts into dates and back, and settles which day a run keeps. FixedToday takes
 * the date it is given or parses the environment's text with ParseDate. ChildEnvironment writes a
 * fixed day back with DateText, in the form ParseDate reads.
 */
#include "host/clock.h"

#include <cstdio>
#include <ctime>

#include "host/environment.h"

namespace kestrum::host {

namespace {

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

int Digits(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

std::optional<Date> ParseDate(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
    // Digits subtracts '0' from whatever it gets, so other characters must be turned away first.
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    }
    const Date d{Digits(s.substr(0, 2)), Digits(s.substr(3, 2)), Digits(s.substr(6, 4))};
    // The month is tested before DaysIn, which indexes its table with month - 1. For 02-29-1900
    // DaysIn gives 28, as 1900 divides by 100 but not by 400.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.month, d.year)) return std::nullopt;
    return d;
}

std::string DateText(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100, date.year % 10000);
    return text;
}

Date ClockToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

std::variant<std::optional<Date>, std::string> FixedToday(const std::optional<Date>& given,
                                                          const std::vector<std::string>& environment) {
    // A given date returns before the environment is read, so a bad KESTRUM_TODAY is no error
    // then.
    if (given) return given;
    const auto text = LookupIn(environment)(std::string(kTodayVariable));
    if (!text) return std::optional<Date>{};
    if (const auto date = ParseDate(*text)) return date;
    return std::string(kTodayVariable) + " is \"" + *text + "\", not a date MM-DD-YYYY";
}

std::vector<std::string> ChildEnvironment(std::vector<std::string> environment, const std::optional<Date>& today) {
    if (!today) return environment;
    const std::string prefix = std::string(kTodayVariable) + "=";
    // Older entries must go because LookupIn takes the first match and the new entry is added
    // last.
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    environment.push_back(prefix + DateText(*today));
    return environment;
}

}  // namespace kestrum::host
