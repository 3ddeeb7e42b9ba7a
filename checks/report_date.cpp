/*
 * Cuts an MM-DD-YYYY text at fixed places, counted from 1, and joins day, the month name's first
 * three letters and year: 03-05-1996 becomes 05 Mar 1996.
 */
#include "checks/report_date.h"

#include "console/numbers.h"
#include "console/text.h"
#include "lib/machine.h"

namespace kestrum::checks {

std::string ReportDateOf(std::string_view today) {
    std::string month;
    lib::MONTHNAME(numbers::STRNUM(text::Middle(today, 1, 2)), month);
    std::string date = text::Middle(today, 4, 2);
    text::Append(date, " ");
    text::Append(date, text::Middle(month, 1, 3));
    text::Append(date, " ");
    text::Append(date, text::Right(today, 4));
    return date;
}

std::string ReportDate(Kestrum& k) { return ReportDateOf(k.con.TODAY()); }

}  // namespace kestrum::checks
