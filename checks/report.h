// The report of a running check: the file with its fixed header and end
// line, the buffer of at most 801 report lines kept in the report area, and
// the seven-row window on the check screen where each finding appears as it
// is made.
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
    // The check's work file, which the end of the report deletes.
    std::string workFileName;
    int entries = 0;
    // Why the header could not be written whole; the check then stops.
    std::optional<FileTrouble> trouble;
    // Findings past the limit, counted but not kept: said at the end;
    // notCounted when the check could not count them.
    long notListed = 0;
    bool notCounted = false;

    bool full() const { return entries >= kReportCapacity; }
    int room() const { return kReportCapacity - entries; }
};

// The 75-character line of one finding: 20 characters of the first name,
// the label, two spaces, 20 characters of the second name, then spaces.
text::Text ReportLine(std::string_view first, std::string_view label, std::string_view second);

// Writes the five header lines (the title followed by its date) and empties
// the buffer; a header not written whole is told in `trouble`.
Report StartReport(Kestrum& k, std::string_view title, std::string fileName, std::string workFileName);

// Stores and shows one finding; from the 802nd on, nothing happens.
void AddReportEntry(Kestrum& k, Report& report, std::string_view first, std::string_view label,
                    std::string_view second);

// Deletes the work file; then either shows the "nothing found" notice and
// waits for a key, or completes the report file and runs the viewer. When
// the findings cannot be written whole, the check is abandoned instead.
void FinishReport(Kestrum& k, Report& report);

// "... list stops at 801 findings; N more not listed" for a report that
// reached its limit with findings left out ("any more are not listed" when
// they were not counted); empty otherwise.
std::string LimitLine(const Report& report);

// Ends a check that has no complete result: deletes its work file and its
// report file (whose header alone would read as "nothing found"), shows
// what failed and waits for a key.
void AbandonReport(Kestrum& k, const Report& report, const FileTrouble& trouble);

}  // namespace kestrum::checks
