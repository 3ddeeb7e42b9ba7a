#include "checks/report.h"

#include <cstdint>

#include "checks/report_viewer.h"
#include "lib/machine.h"

namespace kestrum::checks {

namespace {

constexpr int kSlot = 1;
constexpr int kWindowTop = 4;
constexpr int kWindowBottom = 10;
constexpr int kRuleLength = 76;

const std::string kBanner = "======Report Created By KESTRUM v1.02" + std::string(39, '=');
const std::string kEndLine = std::string(32, '=') + "END REPORT" + std::string(34, '=');

void WriteLine(Kestrum& k, std::string_view line) {
    k.con.TXWRITE(kSlot, line);
    k.con.TXWRITE(kSlot, k.CRLF);
}

// Moves rows 5-10 up by one row, cell by cell; column 75 stays.
void ScrollWindow(Kestrum& k) {
    for (int r = kWindowTop + 1; r <= kWindowBottom; ++r) {
        for (int c = 0; c < kReportLineLength; ++c) {
            std::int16_t character = 0;
            std::int16_t attribute = 0;
            lib::TGETCHR(k.con, r + 1, c + 1, character, attribute);
            lib::TPUTCHR(k.con, r, c + 1, character, attribute);
        }
    }
}

}  // namespace

text::Text ReportLine(std::string_view first, std::string_view label, std::string_view second) {
    text::Text line = text::middle(first, 1, 20);
    text::append(line, label);
    text::append(line, "  ");
    text::append(line, text::middle(second, 1, 20));
    if (line.size() < kReportLineLength) line.append(kReportLineLength - line.size(), ' ');
    line.resize(kReportLineLength);
    return line;
}

Report StartReport(Kestrum& k, std::string_view title, std::string fileName, std::string workFileName) {
    Report report{std::move(fileName), std::move(workFileName), 0};
    k.con.DELFILE(report.fileName);
    k.con.TXOPEN(kSlot, console::TextMode::Output, report.fileName);
    WriteLine(k, kBanner);
    WriteLine(k, std::string(kRuleLength, '='));
    std::string heading = "    ";
    text::append(heading, title);
    text::append(heading, "    ");
    WriteLine(k, heading);
    WriteLine(k, std::string(kRuleLength, '='));
    WriteLine(k, std::string(kRuleLength, ' '));
    k.con.TXCLOSE(kSlot);
    return report;
}

void AddReportEntry(Kestrum& k, Report& report, std::string_view first, std::string_view label,
                    std::string_view second) {
    if (report.full()) return;
    const text::Text line = ReportLine(first, label, second);
    k.con.SETAREA(console::Area::Report);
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
    k.con.DELFILE(report.workFileName);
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
    k.con.TXOPEN(kSlot, console::TextMode::Append, report.fileName);
    for (int e = 0; e < report.entries; ++e) {
        k.con.SETAREA(console::Area::Report);
        std::string line(kReportLineLength, ' ');
        for (int c = 0; c < kReportLineLength; ++c) {
            line[c] = static_cast<char>(k.con.PEEKB(static_cast<std::uint16_t>(e * kReportSlotBytes + c)));
        }
        k.con.SETAREA(console::Area::Screen);
        WriteLine(k, line);
    }
    WriteLine(k, std::string(kRuleLength, ' '));
    WriteLine(k, kEndLine);
    k.con.TXCLOSE(kSlot);
    ViewReport(k, report.fileName, report.entries, report.workFileName);
}

}  // namespace kestrum::checks
