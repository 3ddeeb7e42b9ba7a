/*
 * Keeps a check's report in two places while it grows: the heading goes to the file at the start,
 * and the entries collect in the Report memory area and scroll through a window on the screen.
 * FinishReport then appends the collected entries to the file in one write and opens the viewer.
 * The calls run StartReport, AddReportEntry for each finding, FinishReport; AbandonReport takes
 * the place of the rest when a file operation fails. The file is closed between start and finish,
 * so no slot is held during the search.
 */
#include "checks/report.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "checks/report_viewer.h"

namespace kestrum::checks {

namespace {

constexpr int kSlot = 1;
constexpr int kWindowTop = 4;
constexpr int kWindowBottom = 10;
constexpr int kRuleLength = 76;

// Both lines come to 76 characters, the same as kRuleLength: 37 of text and 39 signs here, 32 + 10
// + 34 in the end line.
const std::string kBanner = "======Report Created By KESTRUM v1.02" + std::string(39, '=');
const std::string kEndLine = std::string(32, '=') + "END REPORT" + std::string(34, '=');

// Writes the report file through slot 1 and keeps the first failure;
// after it nothing more is written, as the file cannot be whole.
class ReportWriter {
public:
    // The name is held by reference and must outlive the writer. open_ is set only when the open
    // succeeded, so a slot that did not open is not closed later.
    ReportWriter(Kestrum& k, const std::string& fileName, console::TextMode mode) : k_(k), fileName_(fileName) {
        attempt([&] { k_.con.TXOPEN(kSlot, mode, fileName_); });
        open_ = !trouble_;
    }
    // Closes the slot if the caller did not, but a failure found here reaches nobody; callers that
    // need the outcome call close() themselves.
    ~ReportWriter() { close(); }
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Lines already ended, written as one: each write goes to the disk at
    // once, so one write a line would cost a system call a line.
    void write(std::string_view bytes) {
        if (trouble_) return;
        attempt([&] { k_.con.TXWRITE(kSlot, bytes); });
    }

    // The slot is closed even after a failed write, and the earlier trouble is the one returned. A
    // second call closes nothing and gives the same answer.
    std::optional<FileTrouble> close() {
        if (open_) attempt([&] { k_.con.TXCLOSE(kSlot); });
        open_ = false;
        return trouble_;
    }

private:
    // IOERR is looked at straight after the operation, and together with the system error it makes
    // the wording. A later failure does not replace the first, which is the cause worth showing.
    template <class Operation>
    void attempt(const Operation& operation) {
        const int systemError = SystemErrorOf(operation);
        if (k_.con.IOERR != 0 && !trouble_) {
            trouble_ = FileTrouble{"write", "the report file", fileName_, IoerrInWords(k_.con.IOERR, systemError)};
        }
    }

    Kestrum& k_;
    const std::string& fileName_;
    bool open_ = false;
    std::optional<FileTrouble> trouble_;
};

// Moves rows 5-10 up by one row; column 75 stays. The cells are moved in
// place and the screen is told once: the window never shows a half-moved
// state, which a cell-by-cell copy would pass through frame by frame.
void ScrollWindow(Kestrum& k) {
    constexpr std::size_t kRowBytes = 2 * console::kCols;
    std::uint8_t* screen = k.con.screen();
    // Row 4 takes row 5 and so on down to row 9, which takes row 10. Row 10 keeps its old text
    // until the caller draws over it.
    for (int r = kWindowTop; r < kWindowBottom; ++r) {
        const auto to = static_cast<std::size_t>(r) * kRowBytes;
        std::memmove(screen + to, screen + to + kRowBytes, 2 * kReportLineLength);
    }
    k.con.touched();
}

}  // namespace

// Each name gives at most its first 20 characters. The line is then padded or cut to exactly
// kReportLineLength, which the fixed slots in the Report area and the window rely on.
text::Text ReportLine(std::string_view first, std::string_view label, std::string_view second) {
    text::Text line = text::Middle(first, 1, 20);
    text::Append(line, label);
    text::Append(line, "  ");
    text::Append(line, text::Middle(second, 1, 20));
    if (line.size() < kReportLineLength) line.append(kReportLineLength - line.size(), ' ');
    line.resize(kReportLineLength);
    return line;
}

// Replaces an earlier report of the same name and writes the heading only. A failure is not shown
// here but left in report.trouble, which the caller has to test before going on.
Report StartReport(Kestrum& k, std::string_view title, std::string fileName, std::string workFileName) {
    Report report{std::move(fileName), std::move(workFileName), 0, std::nullopt};
    k.con.DELFILE(report.fileName);
    ReportWriter file(k, report.fileName, console::TextMode::Output);
    std::string heading = "    ";
    text::Append(heading, title);
    text::Append(heading, "    ");
    std::string header;
    for (const std::string& line : {kBanner, std::string(kRuleLength, '='), heading, std::string(kRuleLength, '='),
                                    std::string(kRuleLength, ' ')}) {
        header += line;
        header += k.CRLF;
    }
    file.write(header);
    report.trouble = file.close();
    return report;
}

void AddReportEntry(Kestrum& k, Report& report, std::string_view first, std::string_view label,
                    std::string_view second) {
    // An entry that no longer fits is dropped without being counted; what is left out is added to
    // notListed by the pass.
    if (report.full()) return;
    const text::Text line = ReportLine(first, label, second);
    k.con.SETAREA(console::Area::Report);
    // Entry e starts at e * kReportSlotBytes, and its text is followed by the bytes 13 and 10. The
    // addresses are 16 bits wide, so all slots together must fit in 65536 bytes.
    const int base = report.entries * kReportSlotBytes;
    for (int c = 0; c < kReportLineLength; ++c) {
        k.con.POKEB(static_cast<std::uint16_t>(base + c), static_cast<unsigned char>(line[c]));
    }
    k.con.POKEB(static_cast<std::uint16_t>(base + kReportLineLength), 13);
    k.con.POKEB(static_cast<std::uint16_t>(base + kReportLineLength + 1), 10);
    k.con.SETAREA(console::Area::Screen);
    ++report.entries;

    ScrollWindow(k);
    k.con.MOVETO(kWindowBottom, 1);
    k.con.SETCOLOR(14, 1);
    k.con.PUTLINE(line);
}

void FinishReport(Kestrum& k, Report& report) {
    if (report.trouble) {
        AbandonReport(k, report, *report.trouble);
        return;
    }
    k.con.DELFILE(report.workFileName);
    // Without entries there is nothing to append or view: the message stands until a key comes,
    // and the viewer is not opened.
    if (report.entries == 0) {
        k.con.MOVETO(8, 24);
        k.con.SETCOLOR(14, 9);
        k.con.PUTSTR("NO DUPES DETECTED ");
        k.con.SETCOLOR(14, 1);
        k.con.PUTLINE("PRESS ANY KEY");
        while (k.con.POLLKEY().empty()) {
        }
        return;
    }
    ReportWriter file(k, report.fileName, console::TextMode::Append);
    std::string lines;
    lines.reserve(static_cast<std::size_t>(report.entries + 2) * (kRuleLength + k.CRLF.size()));
    k.con.SETAREA(console::Area::Report);
    for (int e = 0; e < report.entries; ++e) {
        // Only the text of the slot is read back; the line end comes from k.CRLF instead of the
        // two stored bytes.
        for (int c = 0; c < kReportLineLength; ++c) {
            lines += static_cast<char>(k.con.PEEKB(static_cast<std::uint16_t>(e * kReportSlotBytes + c)));
        }
        lines += k.CRLF;
    }
    k.con.SETAREA(console::Area::Screen);
    lines += std::string(kRuleLength, ' ');
    lines += k.CRLF;
    lines += kEndLine;
    lines += k.CRLF;
    // A full report says what it left out; one below the limit stays as it
    // always was, to the byte.
    const std::string limitLine = LimitLine(report);
    if (!limitLine.empty()) lines += limitLine + k.CRLF;
    file.write(lines);
    if (const std::optional<FileTrouble> trouble = file.close()) {
        AbandonReport(k, report, *trouble);
        return;
    }
    // The limit line is one more line to view, so it is added to the number of entries.
    ViewReport(k, report.fileName, report.entries + (limitLine.empty() ? 0 : 1), report.workFileName, limitLine);
}

// Empty unless the report is full and something was left out: a report filled exactly, with
// notListed 0, gets no line. Once a stretch could not be counted, notListed is only a partial sum,
// so the wording without a number wins.
std::string LimitLine(const Report& report) {
    if (!report.full() || (report.notListed <= 0 && !report.notCounted)) return "";
    const std::string lead = "... list stops at " + std::to_string(kReportCapacity) + " findings; ";
    if (report.notCounted) return lead + "any more are not listed";
    return lead + std::to_string(report.notListed) + " more not listed";
}

void AbandonReport(Kestrum& k, const Report& report, const FileTrouble& trouble) {
    k.con.DELFILE(report.workFileName);
    k.con.DELFILE(report.fileName);
    ShowFileTrouble(k, trouble);
}

}  // namespace kestrum::checks
