/*
 * Creates the report file with its heading, gathers findings in the console's Report area, and
 * appends them with the closing lines at the end. Between these steps the file is closed, and the
 * Report object carries its name and the entry count. A slot's address depends on the entry count
 * alone, so two reports being filled at once would overwrite each other.
 */
#include "checks/report.h"

#include <cstdint>
#include <optional>

namespace kestrum::checks {

namespace {

constexpr int kSlot = 1;
constexpr int kRuleLength = 76;

// Both lines come to kRuleLength: 37 + 39 and 32 + 10 + 34 are each 76.
const std::string kBanner = "======Report Created By KESTRUM v1.02" + std::string(39, '=');
const std::string kEndLine = std::string(32, '=') + "END REPORT" + std::string(34, '=');

// Writes the report file through slot 1 and keeps the first failure;
// after it nothing more is written, as the file cannot be whole.
class ReportWriter {
public:
    ReportWriter(Kestrum& k, const std::string& fileName, console::TextMode mode) : k_(k), fileName_(fileName) {
        attempt([&] { k_.con.TXOPEN(kSlot, mode, fileName_); });
        // A failed open leaves this false, so close does not try to close a slot that was never
        // opened.
        open_ = !trouble_;
    }
    ~ReportWriter() { close(); }
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Lines already ended, written as one: each write goes to the disk at
    // once, so one write a line would cost a system call a line.
    void write(std::string_view bytes) {
        if (trouble_) return;
        attempt([&] { k_.con.TXWRITE(kSlot, bytes); });
    }

    // Still closes the slot after a failed write, but returns the earlier trouble. A second call,
    // as from the destructor, does nothing more.
    std::optional<FileTrouble> close() {
        if (open_) attempt([&] { k_.con.TXCLOSE(kSlot); });
        open_ = false;
        return trouble_;
    }

private:
    template <class Operation>
    void attempt(const Operation& operation) {
        const int systemError = SystemErrorOf(operation);
        if (k_.con.IOERR != 0 && !trouble_) {
            trouble_ = FileTrouble{"write", "the report file", fileName_, IoerrInWords(k_.con.IOERR, systemError)};
        }
    }

    Kestrum& k_;
    // Held by reference: the string must outlive the writer.
    const std::string& fileName_;
    bool open_ = false;
    std::optional<FileTrouble> trouble_;
};

}  // namespace

// Each name gives at most 20 characters. Spaces are added before the resize, so that it is left
// only to cut a line a long label made too long.
text::Text ReportLine(std::string_view first, std::string_view label, std::string_view second) {
    text::Text line = text::Middle(first, 1, 20);
    text::Append(line, label);
    text::Append(line, "  ");
    text::Append(line, text::Middle(second, 1, 20));
    if (line.size() < kReportLineLength) line.append(kReportLineLength - line.size(), ' ');
    line.resize(kReportLineLength);
    return line;
}

Report StartReport(Kestrum& k, std::string_view title, std::string fileName) {
    Report report{std::move(fileName), 0, std::nullopt};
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
    // Closed by hand because a failure met in the destructor could no longer reach the report.
    report.trouble = file.close();
    return report;
}

void AddReportLine(Kestrum& k, Report& report, std::string_view line) {
    // Lines past the capacity are dropped without a sign here; the caller tells the reader through
    // LimitLine.
    if (report.full()) return;
    k.con.SETAREA(console::Area::Report);
    // Entry 0 starts at 0, entry 2 at twice kReportSlotBytes. A slot has to hold the line and the
    // two line-end bytes.
    const int base = report.entries * kReportSlotBytes;
    for (int c = 0; c < kReportLineLength; ++c) {
        const auto byte = static_cast<unsigned char>(c < static_cast<int>(line.size()) ? line[c] : ' ');
        k.con.POKEB(static_cast<std::uint16_t>(base + c), byte);
    }
    k.con.POKEB(static_cast<std::uint16_t>(base + kReportLineLength), 13);
    k.con.POKEB(static_cast<std::uint16_t>(base + kReportLineLength + 1), 10);
    // The selected area is shared console state, so Screen is selected again before anything else
    // pokes or peeks.
    k.con.SETAREA(console::Area::Screen);
    ++report.entries;
}

std::optional<FileTrouble> FinishReport(Kestrum& k, const Report& report, const std::string& limitLine) {
    // Without findings the file keeps just its heading: no end line is added, and limitLine is
    // ignored.
    if (report.entries == 0) return std::nullopt;
    ReportWriter file(k, report.fileName, console::TextMode::Append);
    std::string lines;
    // The 3 stands for the blank line, the end line and the limit line.
    lines.reserve(static_cast<std::size_t>(report.entries + 3) * (kRuleLength + k.CRLF.size()));
    k.con.SETAREA(console::Area::Report);
    for (int e = 0; e < report.entries; ++e) {
        for (int c = 0; c < kReportLineLength; ++c) {
            // Only the text is read back; the line-end bytes in the slot are passed over and
            // k.CRLF is added instead.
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
    if (!limitLine.empty()) lines += limitLine + k.CRLF;
    file.write(lines);
    return file.close();
}

std::string LimitLine(int entries, long leftOut, bool counted) {
    // Empty while the list has room, or when the count shows that nothing was left out. With a
    // full list, a counted 5 gives "5 more not listed"; uncounted, leftOut is ignored and the
    // wording stays open.
    if (entries < kReportCapacity || (counted && leftOut <= 0)) return "";
    const std::string lead = "... list stops at " + std::to_string(kReportCapacity) + " findings; ";
    if (!counted) return lead + "any more are not listed";
    return lead + std::to_string(leftOut) + " more not listed";
}

}  // namespace kestrum::checks
