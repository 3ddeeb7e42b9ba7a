#include "checks/report_viewer.h"

#include <algorithm>
#include <optional>

#include "checks/progress.h"
#include "console/text.h"
#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"

namespace kestrum::checks {

namespace {

constexpr int kSlot = 1;
constexpr int kCheckScreen = 8;
constexpr int kWindowTop = 4;
constexpr int kWindowRows = 7;
namespace keys = host::keys;

// Shows the lines bottom - 6 .. bottom, reading the file up to `bottom`.
// Each is printed as a full 80-character text, the line then blanks, so a
// short line covers all of the longer one it replaces; the last blank lands
// in column 0 of the next row, where a full-length line's always did.
// The report's first finding is its sixth line, after the header's five.
constexpr int kFirstFindingLine = 6;

// `lit`: the file line drawn highlighted, 0 for none.
void Redraw(Kestrum& k, const std::string& fileName, int bottom, int lit = 0) {
    k.con.TXOPEN(kSlot, console::TextMode::Input, fileName);
    int row = kWindowTop;
    for (int line = 1; line <= bottom; ++line) {
        const text::Text read = k.con.TXREADLN(kSlot);
        if (line <= bottom - kWindowRows) continue;
        k.con.MOVETO(row++, 1);
        const text::Text full = text::Join(read, text::Spaces(static_cast<int>(text::kMaxLength)));
        if (line == lit) {
            // The bar ends with its row; the blank after it, in the next
            // row's first column, keeps the window's colours.
            k.con.SETCOLOR(0, 7);
            k.con.PUTSTR(full.substr(0, full.size() - 1));
            k.con.SETCOLOR(15, 1);
            k.con.PUTSTR(full.substr(full.size() - 1));
        } else {
            k.con.SETCOLOR(15, 1);
            k.con.PUTSTR(full);
        }
    }
    k.con.SETCOLOR(15, 1);
    k.con.TXCLOSE(kSlot);
}

// Where a key moves the window's last line: a line with Up and Down (and
// the plain P and H that share their codes), a window's height with PgUp
// and PgDn, to either end with Home and End. Nothing for other keys.
std::optional<int> NextBottom(host::Key key, int bottom, int lastBottom) {
    int to;
    if (keys::IsCode(key, keys::Down)) {
        to = bottom + 1;
    } else if (keys::IsCode(key, keys::Up)) {
        to = bottom - 1;
    } else if (key == keys::PageDown) {
        to = bottom + kWindowRows;
    } else if (key == keys::PageUp) {
        to = bottom - kWindowRows;
    } else if (key == keys::End) {
        to = lastBottom;
    } else if (key == keys::Home) {
        to = kWindowRows;
    } else {
        return std::nullopt;
    }
    return std::clamp(to, kWindowRows, std::max(lastBottom, kWindowRows));
}

}  // namespace

void ViewReport(Kestrum& k, const std::string& fileName, int entries, const std::string& workFileName,
                const std::string& notice, std::span<const FindingRecords> findings) {
    console::SHOWSCREEN(k, kCheckScreen);
    // The report is finished: its bar is full, not an empty one at 0%.
    ShowFullProgress(k);
    if (!notice.empty()) {
        k.con.MOVETO(16, static_cast<int>((80 - notice.size() - 2) / 2));
        k.con.SETCOLOR(14, 0);
        k.con.PUTSTR(" " + notice + " ");
    }
    k.con.MOVETO(12, 19);
    k.con.SETCOLOR(10, 0);
    k.con.PUTLINE(" Use Up/Down Keys To Scroll   Or ESC To Exit ");
    k.con.MOVETO(1, 32);
    k.con.SETCOLOR(14, 0);
    k.con.PUTSTR("Viewing ");
    k.con.PUTLINE(fileName);
    k.con.SETCOLOR(15, 1);
    k.con.TXOPEN(kSlot, console::TextMode::Input, fileName);
    for (int r = 1; r <= kWindowRows; ++r) {
        const text::Text line = k.con.TXREADLN(kSlot);
        k.con.MOVETO(3 + r, 1);
        k.con.PUTLINE(line);
    }
    k.con.TXCLOSE(kSlot);

    int bottom = kWindowRows;
    const int lastBottom = kWindowRows + entries;
    // The highlighted finding's file line: the window's last, or the first
    // finding above it at the top.
    const auto findingAt = [&](int line) -> const FindingRecords* {
        const int index = line - kFirstFindingLine;
        return index >= 0 && index < static_cast<int>(findings.size()) ? &findings[static_cast<std::size_t>(index)]
                                                                        : nullptr;
    };
    // The last finding in the window up to `line`, or 0.
    const int lastFinding = kFirstFindingLine + static_cast<int>(findings.size()) - 1;
    int lit = 0;
    const auto light = [&](int line) {
        const int l = std::min(line, lastFinding);
        lit = findingAt(l) != nullptr && l > bottom - kWindowRows ? l : 0;
        if (!findings.empty()) Redraw(k, fileName, bottom, lit);
    };
    light(bottom);
    for (;;) {
        const host::Key key = console::WaitKey(k, false);
        if (keys::IsCode(key, keys::Escape)) {
            k.con.DELFILE(workFileName);
            console::WipeBandByBand(k);
            return;
        }
        if (!findings.empty() && (keys::IsLetter(key, 'D') || keys::IsLetter(key, 'M'))) {
            if (const FindingRecords* finding = findingAt(lit)) {
                ActOnFinding(k, key, *finding);
            } else {
                k.con.BELL();
            }
            continue;
        }
        // At the top, Up goes to the finding above before the window would
        // move; Down comes back down them before the window moves on.
        if (!findings.empty() && keys::IsCode(key, keys::Up) && bottom == kWindowRows && lit > kFirstFindingLine) {
            light(lit - 1);
            continue;
        }
        if (!findings.empty() && keys::IsCode(key, keys::Down) && lit != 0 && lit < bottom && lit < lastFinding) {
            light(lit + 1);
            continue;
        }
        const std::optional<int> wanted = NextBottom(key, bottom, lastBottom);
        if (!wanted) continue;
        // A move past either end stays where it is and says so.
        if (*wanted == bottom) {
            k.con.BELL();
            continue;
        }
        bottom = *wanted;
        if (findings.empty()) {
            Redraw(k, fileName, bottom);
        } else {
            light(bottom);
        }
    }
}

}  // namespace kestrum::checks
