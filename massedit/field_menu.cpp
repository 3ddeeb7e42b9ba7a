/*
 * Lays out the field menu as one table of entries and moves a light bar over it until a change is
 * chosen or the menu is left. Table order is bar order: an entry's index decides its column, and
 * the column bounds are worked out from the table at compile time. The key loop holds the only
 * state, the current index, and must keep it in step with what is drawn. The chosen entry is
 * handed back with its function not yet called.
 */
#include "massedit/field_menu.h"

#include <iterator>

#include "console/ui/widgets.h"
#include "lib/machine.h"
#include "massedit/attribute_change.h"
#include "massedit/flag_editor.h"
#include "massedit/numeric_change.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace S = userbase::Switches;
namespace keys = host::keys;

// These templates turn each field, switch or flag row into a function of its own with one shared
// signature, so the table can hold plain function pointers without carrying arguments.
template <const NumericField& F>
void Number(Kestrum& k, const Selection& s) { RunNumericChange(k, s, F); }
template <userbase::AttributeSwitch Sw>
void Switch(Kestrum& k, const Selection& s) { RunAttributeChange(k, s, Sw); }
template <char Letter, bool On>
void Flags(Kestrum& k, const Selection& s) { RunFlagEditor(k, s, FlagRowOf(Letter, On)); }

// The left column's entries must come first and stay together, since the split is found by
// position. Here they are 0 to 17, and the right column's are 18 to 30.
constexpr FieldMenuItem kItems[] = {
    {3, 26, " Credits          ", Number<Numbers::credits>},
    {4, 26, " Pending          ", Number<Numbers::pending>},
    {5, 26, " Security         ", Number<Numbers::security>},
    {6, 26, " Deleted          ", Switch<S::deleted>},
    {7, 26, " Clr Scrn         ", Switch<S::clearScreen>},
    {8, 26, " Page Pause       ", Switch<S::morePrompt>},
    {9, 26, " ANSI             ", Switch<S::ansi>},
    {10, 26, " No-Kill          ", Switch<S::noKill>},
    {11, 26, " Xfer Priority    ", Switch<S::transferPriority>},
    {12, 26, " Full Scn Editor  ", Switch<S::fullScreenEditor>},
    {13, 26, " Quiet Mode       ", Switch<S::quiet>},
    {14, 26, " Hot-Keys         ", Switch<S::hotKeys>},
    {15, 26, " AVT/O            ", Switch<S::avatar>},
    {16, 26, " Full Scn Viewer  ", Switch<S::fullScreenViewer>},
    {17, 26, " Hidden           ", Switch<S::hidden>},
    {18, 26, " Page Priority    ", Switch<S::pagePriority>},
    {19, 26, " No Echo          ", Switch<S::noEcho>},
    {20, 26, " Guest            ", Switch<S::guest>},
    {3, 47, "Post Bill        ", Switch<S::postBilling>},
    {4, 47, "Scn Length       ", Number<Numbers::screenLength>},
    {5, 47, "Last DOB Check   ", Number<Numbers::lastDobCheck>},
    {6, 47, "Language         ", Number<Numbers::language>},
    {7, 47, "Group            ", Number<Numbers::group>},
    {8, 47, "Flag A 1 2 3 4 5 6 7 8  On  ", Flags<'A', true>},
    {9, 47, "     A 1 2 3 4 5 6 7 8  Off ", Flags<'A', false>},
    {10, 47, "Flag B 1 2 3 4 5 6 7 8  On  ", Flags<'B', true>},
    {11, 47, "     B 1 2 3 4 5 6 7 8  Off ", Flags<'B', false>},
    {12, 47, "Flag C 1 2 3 4 5 6 7 8  On  ", Flags<'C', true>},
    {13, 47, "     C 1 2 3 4 5 6 7 8  Off ", Flags<'C', false>},
    {14, 47, "Flag D 1 2 3 4 5 6 7 8  On  ", Flags<'D', true>},
    {15, 47, "     D 1 2 3 4 5 6 7 8  Off ", Flags<'D', false>},
};

constexpr int kItemCount = static_cast<int>(std::size(kItems));
// The right column begins at the first entry drawn at its column.
constexpr int kFirstRightItem = [] {
    // Counts the entries that share the first one's screen column and stops at the first that
    // differs, which gives 18 for this table.
    int i = 0;
    while (i < kItemCount && kItems[i].col == kItems[0].col) ++i;
    return i;
}();

// Both ends are inclusive, so a column's size is last - first + 1.
struct Column {
    int first;
    int last;
};
constexpr Column kLeft{0, kFirstRightItem - 1};
constexpr Column kRight{kFirstRightItem, kItemCount - 1};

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

// Draws every entry plain, which also wipes the bar; the caller highlights the current entry
// afterwards.
void DrawColumn(Kestrum& k, Column c) {
    for (int item = c.first; item <= c.last; ++item) DrawItem(k, item, false);
}

// On arrival, and whenever the bar comes back to the left column: the
// left column keeps what screen 5 shows there until the bar moves in it.
void ShowFieldMenu(Kestrum& k, const Criterion& c) {
    lib::CURSOROFF(k.con);
    // Drawing the right column plain removes the bar from it when the menu is shown again after a
    // move back to the left.
    DrawColumn(k, kRight);
    k.con.SETCOLOR(10, 0);
    k.con.MOVETO(3, 9);
    k.con.PUTSTR(c.source == Source::Security ? "SECURITY" : "((AGE))       ");  // covers the age entry's band
    // The bar is put on entry 0, so a caller must have its own index at 0 as well.
    DrawItem(k, 0, true);
}

// Moves within one column and wraps at both ends. The remainder of a negative number is negative
// in C++, so the count is added before a second remainder: up from 18 in the right column gives
// -1, then 12, and so entry 30.
int Step(Column c, int item, int by) {
    const int count = c.last - c.first + 1;
    return c.first + ((item - c.first + by) % count + count) % count;
}

}  // namespace

std::span<const FieldMenuItem> FieldMenuItems() { return kItems; }

// The pointer returned refers to the static table, so it stays valid after the menu is gone.
const FieldMenuItem* RunFieldMenu(Kestrum& k, const Criterion& c) {
    ShowFieldMenu(k, c);
    int item = 0;
    for (;;) {
        const host::Key key = console::WaitKey(k, true);
        // The click comes before the key is looked at, so keys the menu ignores click too.
        console::KeyClick(k);
        // Taken from the index before the key acts, so Up and Down stay in the column the bar is
        // in.
        const Column column = item < kFirstRightItem ? kLeft : kRight;
        if (keys::IsCode(key, keys::Escape)) return nullptr;
        if (keys::IsCode(key, keys::Enter)) return &kItems[item];
        if (key == keys::Down || key == keys::Up) {
            item = Step(column, item, key == keys::Down ? 1 : -1);
            // The whole column is redrawn before the new entry is lit, which clears the old bar
            // without remembering where it was.
            DrawColumn(k, column);
            DrawItem(k, item, true);
            k.con.MOVETO(0, 0);
        } else if (key == keys::Left || key == keys::Right) {
            // Left and Right do the same thing: with two columns either one switches to the other,
            // and the bar lands on the top entry whatever row it left.
            if (item < kFirstRightItem) {
                // The left column is drawn plain here because the way back redraws only the right
                // column and entry 0; a bar left on entry 5 would otherwise remain.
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
