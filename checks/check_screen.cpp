#include "checks/check_screen.h"

#include <cstring>
#include <optional>

#include "checks/check_engine.h"
#include "checks/file_trouble.h"
#include "checks/pass_status.h"
#include "checks/report.h"
#include "checks/report_viewer.h"
#include "checks/work_file.h"
#include "checks/work_images.h"
#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"

namespace kestrum::checks {

namespace {

constexpr int kCheckScreen = 8;
constexpr int kWindowTop = 4;
constexpr int kWindowBottom = 10;

// Moves rows 5-10 up by one row; column 75 stays. The cells are moved in
// place and the screen is told once: the window never shows a half-moved
// state, which a cell-by-cell copy would pass through frame by frame.
void ScrollWindow(Kestrum& k) {
    constexpr std::size_t kRowBytes = 2 * console::kCols;
    std::uint8_t* screen = k.con.screen();
    for (int r = kWindowTop; r < kWindowBottom; ++r) {
        const auto to = static_cast<std::size_t>(r) * kRowBytes;
        std::memmove(screen + to, screen + to + kRowBytes, 2 * kReportLineLength);
    }
    k.con.touched();
}

// Each user's status lines, one per field of the check, with the user's
// findings under the line of their field; most users put off (PassStatus).
class CheckScreen : public CheckSink {
public:
    CheckScreen(Kestrum& k, const CheckDefinition& check) : k_(k), check_(check) {}

    void Begin(long steps) override {
        // What a put-off user leaves is its last line, drawn over the others.
        status_.emplace(k_, steps - 1,
                        [this](std::string_view name) { DrawStatusLine(k_, check_.fields.back().statusLabel, name); });
    }

    void Step(long step, const ShownName& name, bool findingsFollow) override {
        CloseUser();
        status_->Start(step);
        if (!findingsFollow && status_->PutOff(name.text())) return;
        // A user with findings: its status stands while they appear.
        status_->Flush();
        name_.assign(name.text());
        open_ = true;
        nextLine_ = 0;
        DrawLinesTo(0);
    }

    void Found(const CheckFinding& finding) override {
        if (!finding.listed) return;
        // The report lists at most its first 801: what D and M act on.
        FindingRecords records;
        records.first = finding.first.record;
        records.firstName = finding.first.name;
        if (finding.second) {
            records.second = finding.second->record;
            records.secondName = finding.second->name;
        }
        listed.push_back(std::move(records));
        DrawLinesTo(finding.field);
        ShowReportLine(k_, finding.line);
    }

    void End() override {
        CloseUser();
        if (status_) status_->Flush();
    }

    std::vector<FindingRecords> listed;

private:
    void DrawLinesTo(int field) {
        for (; nextLine_ <= field; ++nextLine_) {
            DrawStatusLine(k_, check_.fields[static_cast<std::size_t>(nextLine_)].statusLabel, name_);
        }
    }

    void CloseUser() {
        if (open_) DrawLinesTo(static_cast<int>(check_.fields.size()) - 1);
        open_ = false;
    }

    Kestrum& k_;
    const CheckDefinition& check_;
    std::optional<PassStatus> status_;
    std::string name_;  // of the user drawn line by line
    bool open_ = false;
    int nextLine_ = 0;
};

}  // namespace

void ShowReportLine(Kestrum& k, std::string_view line) {
    ScrollWindow(k);
    k.con.MOVETO(kWindowBottom, 1);
    k.con.SETCOLOR(14, 1);
    k.con.PUTLINE(line);
}

void ShowNothingFound(Kestrum& k) {
    k.con.MOVETO(8, 24);
    k.con.SETCOLOR(14, 9);
    k.con.PUTSTR("NO DUPES DETECTED ");
    k.con.SETCOLOR(14, 1);
    k.con.PUTLINE("PRESS ANY KEY");
    while (k.con.POLLKEY().empty()) {
    }
}

void RunCheckOnScreen(Kestrum& k, const CheckDefinition& check) {
    console::WipeAllBands(k);
    console::SHOWSCREEN(k, kCheckScreen);
    k.con.MOVETO(1, 5);
    k.con.SETCOLOR(15, 8);
    k.con.PUTSTR("Compressing ");
    k.con.SETCOLOR(15, 0);
    k.con.PUTLINE("USER Base For Faster Checking");
    // Shown now: the frame rate would hold it back, and nothing is drawn
    // again until the work file is built.
    k.con.presentNow();
    WorkFileImages images(WorkFileName(k));
    CheckScreen screen(k, check);
    const CheckOutcome outcome =
        RunCheck(k, check, screen, CheckOptions{.writeReport = true, .everyFinding = false, .images = &images});
    if (outcome.trouble) {
        ShowFileTrouble(k, *outcome.trouble);
    } else if (outcome.listed == 0) {
        ShowNothingFound(k);
    } else {
        const int lines = static_cast<int>(outcome.listed) + (outcome.limitLine.empty() ? 0 : 1);
        ViewReport(k, std::string(check.reportFile), lines, images.fileName(), outcome.limitLine, screen.listed);
    }
}

}  // namespace kestrum::checks
