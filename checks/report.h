// The report file of a running check: its fixed header, written when the
// check starts, and the buffer of at most 801 report lines kept in the
// report area, appended with the end line when the pass is over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checks/file_trouble.h"
#include "console/text.h"
#include "lib/context.h"

namespace kestrum::checks {

constexpr int kReportCapacity = 801;
constexpr int kReportLineLength = 75;
// Each buffered line takes its 75 characters and CR LF.
constexpr int kReportSlotBytes = 77;

struct Report {
    std::string fileName;
    int entries = 0;
    // Why the header could not be written whole; the check then stops.
    std::optional<FileTrouble> trouble;

    bool full() const { return entries >= kReportCapacity; }
};

// The 75-character line of one finding: 20 characters of the first name,
// the label, two spaces, 20 characters of the second name, then spaces.
text::Text ReportLine(std::string_view first, std::string_view label, std::string_view second);

// Writes the five header lines (the title followed by its date) and empties
// the buffer; a header not written whole is told in `trouble`.
Report StartReport(Kestrum& k, std::string_view title, std::string fileName);

// Stores one report line; from the 802nd on, nothing happens.
void AddReportLine(Kestrum& k, Report& report, std::string_view line);

// Appends the buffered lines, the blank line and the end line, and then
// `limitLine` when it is not empty; a report without entries is left as
// its header. What kept the lines from the file is given back.
std::optional<FileTrouble> FinishReport(Kestrum& k, const Report& report, const std::string& limitLine);

// "... list stops at 801 findings; N more not listed" for a report that
// reached its limit with findings left out ("any more are not listed" when
// they were not counted); empty otherwise.
std::string LimitLine(int entries, long leftOut, bool counted);

}  // namespace kestrum::checks
