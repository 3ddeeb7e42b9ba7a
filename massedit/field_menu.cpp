#include "massedit/field_menu.h"

#include <array>

#include "console/ui/widgets.h"
#include "lib/machine.h"

namespace kestrum::massedit {

namespace {

constexpr std::array<FieldMenuItem, kFieldMenuItems> kItems{{
    {3, 26, " Credits          "},
    {4, 26, " Pending          "},
    {5, 26, " Security         "},
    {6, 26, " Deleted          "},
    {7, 26, " Clr Scrn         "},
    {8, 26, " Page Pause       "},
    {9, 26, " ANSI             "},
    {10, 26, " No-Kill          "},
    {11, 26, " Xfer Priority    "},
    {12, 26, " Full Scn Editor  "},
    {13, 26, " Quiet Mode       "},
    {14, 26, " Hot-Keys         "},
    {15, 26, " AVT/O            "},
    {16, 26, " Full Scn Viewer  "},
    {17, 26, " Hidden           "},
    {18, 26, " Page Priority    "},
    {19, 26, " No Echo          "},
    {20, 26, " Guest            "},
    {3, 47, "Post Bill        "},
    {4, 47, "Scn Length       "},
    {5, 47, "Last DOB Check   "},
    {6, 47, "Language         "},
    {7, 47, "Group            "},
    {8, 47, "Flag A 1 2 3 4 5 6 7 8  On  "},
    {9, 47, "     A 1 2 3 4 5 6 7 8  Off "},
    {10, 47, "Flag B 1 2 3 4 5 6 7 8  On  "},
    {11, 47, "     B 1 2 3 4 5 6 7 8  Off "},
    {12, 47, "Flag C 1 2 3 4 5 6 7 8  On  "},
    {13, 47, "     C 1 2 3 4 5 6 7 8  Off "},
    {14, 47, "Flag D 1 2 3 4 5 6 7 8  On  "},
    {15, 47, "     D 1 2 3 4 5 6 7 8  Off "},
}};

struct Column {
    int first;
    int last;
};
constexpr Column kLeft{0, kFirstRightItem - 1};
constexpr Column kRight{kFirstRightItem, kFieldMenuItems - 1};

void DrawItem(Kestrum& k, int item, bool highlighted) {
    const FieldMenuItem& e = kItems[static_cast<std::size_t>(item)];
    if (highlighted) {
        k.con.SETCOLOR(1, 15);
    } else {
        k.con.SETCOLOR(15, 0);
    }
    k.con.MOVETO(e.row, e.col);
    k.con.PUTSTR(e.text);
}

void DrawColumn(Kestrum& k, Column c) {
    for (int item = c.first; item <= c.last; ++item) DrawItem(k, item, false);
}

// On arrival, and whenever the bar comes back to the left column: the
// left column keeps what screen 5 shows there until the bar moves in it.
void ShowFieldMenu(Kestrum& k, const Criterion& c) {
    lib::CURSOROFF(k.con);
    DrawColumn(k, kRight);
    k.con.SETCOLOR(10, 0);
    k.con.MOVETO(3, 9);
    k.con.PUTSTR(c.source == Source::Security ? "SECURITY" : "((AGE)) ");
    DrawItem(k, 0, true);
}

int Step(Column c, int item, int by) {
    const int count = c.last - c.first + 1;
    return c.first + ((item - c.first + by) % count + count) % count;
}

}  // namespace

const FieldMenuItem& FieldMenuEntry(int item) { return kItems[static_cast<std::size_t>(item)]; }

std::optional<int> RunFieldMenu(Kestrum& k, const Criterion& c) {
    ShowFieldMenu(k, c);
    int item = 0;
    for (;;) {
        const text::Text key = console::WaitKey(k, true);
        console::KeyClick(k);
        const int code = text::code(key);
        const bool arrow = k.con.extended != 0;
        const Column column = item < kFirstRightItem ? kLeft : kRight;
        if (code == 27) return std::nullopt;
        if (code == 13) return item;
        if (arrow && (code == 80 || code == 72)) {
            item = Step(column, item, code == 80 ? 1 : -1);
            DrawColumn(k, column);
            DrawItem(k, item, true);
            k.con.MOVETO(0, 0);
        } else if (arrow && (code == 75 || code == 77)) {
            if (item < kFirstRightItem) {
                DrawColumn(k, kLeft);
                item = kFirstRightItem;
                DrawItem(k, item, true);
            } else {
                ShowFieldMenu(k, c);
                item = 0;
            }
        }
    }
}

}  // namespace kestrum::massedit
