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
void Redraw(Kestrum& k, const std::string& fileName, int bottom) {
    k.con.TXOPEN(kSlot, console::TextMode::Input, fileName);
    int row = kWindowTop;
    for (int line = 1; line <= bottom; ++line) {
        const text::Text read = k.con.TXREADLN(kSlot);
        if (line <= bottom - kWindowRows) continue;
        k.con.MOVETO(row++, 1);
        k.con.PUTSTR(text::Join(read, text::Spaces(static_cast<int>(text::kMaxLength))));
    }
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
                const std::string& notice) {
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
    for (;;) {
        const host::Key key = console::WaitKey(k, false);
        if (keys::IsCode(key, keys::Escape)) {
            k.con.DELFILE(workFileName);
            console::WipeBandByBand(k);
            return;
        }
        const std::optional<int> wanted = NextBottom(key, bottom, lastBottom);
        if (!wanted) continue;
        // A move past either end stays where it is and says so.
        if (*wanted == bottom) {
            k.con.BELL();
            continue;
        }
        bottom = *wanted;
        Redraw(k, fileName, bottom);
    }
}

}  // namespace kestrum::checks
