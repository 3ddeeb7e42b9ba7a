#include "checks/report_viewer.h"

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
// The viewer compares codes only: the plain keys P and H share the arrows'
// scan codes and scroll too.

// Shows the lines bottom - 6 .. bottom, reading the file up to `bottom`.
void Redraw(Kestrum& k, const std::string& fileName, int bottom) {
    k.con.TXOPEN(kSlot, console::TextMode::Input, fileName);
    int row = kWindowTop;
    for (int line = 1; line <= bottom; ++line) {
        const text::Text read = k.con.TXREADLN(kSlot);
        if (line <= bottom - kWindowRows) continue;
        k.con.MOVETO(row++, 1);
        k.con.PUTSTR(text::Join(read, "     "));
    }
    k.con.TXCLOSE(kSlot);
}

}  // namespace

void ViewReport(Kestrum& k, const std::string& fileName, int entries, const std::string& workFileName) {
    console::SHOWSCREEN(k, kCheckScreen);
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
        if (keys::IsCode(key, keys::Down)) {
            if (++bottom > lastBottom) {
                --bottom;
                k.con.BELL();
                continue;
            }
            Redraw(k, fileName, bottom);
        } else if (keys::IsCode(key, keys::Up)) {
            if (--bottom == kWindowRows - 1) {
                bottom = kWindowRows;
                k.con.BELL();
                continue;
            }
            Redraw(k, fileName, bottom);
        }
    }
}

}  // namespace kestrum::checks
