/*
 * Shows the editable fields as a two-column menu with a light bar and returns the entry picked, or
 * null on Escape. Entries are sorted and checked at compile time, so each column is a run of
 * consecutive indexes and one index is the bar's whole state. Picking changes no user: that is
 * left to the entry's change method, which hands the selection to the editor for the field's kind.
 */
#include "massedit/field_menu.h"

#include <algorithm>
#include <array>

#include "console/ui/widgets.h"
#include "lib/machine.h"
#include "massedit/attribute_change.h"
#include "massedit/flag_editor.h"
#include "massedit/numeric_change.h"

namespace kestrum::massedit {

namespace {

namespace keys = host::keys;

// The table's entries sorted by their places: column, then row.
constexpr auto kItems = [] {
    std::array<FieldMenuItem, userbase::kEditableFields.size()> items{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = {&userbase::kEditableFields[i], userbase::kEditableFields[i].text};
    }
    auto before = [](const FieldMenuItem& a, const FieldMenuItem& b) {
        return a.field->column != b.field->column ? a.field->column < b.field->column : a.field->row < b.field->row;
    };
    std::sort(items.begin(), items.end(), before);
    return items;
}();

constexpr int kItemCount = static_cast<int>(kItems.size());
// The right column begins at the first entry drawn at its column.
constexpr int kFirstRightItem = [] {
    int i = 0;
    while (i < kItemCount && kItems[i].field->column == kItems[0].field->column) ++i;
    return i;
}();

// The light bar knows two columns, and no two entries may share a place.
constexpr bool TwoColumnsApart() {
    // Sorting puts entries that share a place next to each other, so comparing neighbours finds
    // them.
    for (int i = 1; i < kItemCount; ++i) {
        const userbase::EditableField& a = *kItems[i - 1].field;
        const userbase::EditableField& b = *kItems[i].field;
        if (a.column == b.column && a.row == b.row) return false;
    }
    // If the last entry shares the column where the right side begins, there is no third column.
    // With one column only, the index would run past the array, which a constant expression does
    // not allow, so the build stops.
    return kItems[kItemCount - 1].field->column == kItems[kFirstRightItem].field->column;
}
static_assert(TwoColumnsApart());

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
    k.con.MOVETO(e.field->row, e.field->column);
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
    k.con.PUTSTR(c.source == Source::Security ? "SECURITY" : "((AGE))       ");  // covers the age entry's band
    DrawItem(k, 0, true);
}

// Wraps within the column. The count is added because % can give a negative result: from item 5 of
// a column 5 to 9, one step up is (-1 + 5) % 5 = 4, so item 9.
int Step(Column c, int item, int by) {
    const int count = c.last - c.first + 1;
    return c.first + ((item - c.first + by) % count + count) % count;
}

}  // namespace

void FieldMenuItem::change(Kestrum& k, const Selection& selection) const {
    switch (field->kind) {
        case userbase::EditKind::Number: RunNumericChange(k, selection, field->number); break;
        case userbase::EditKind::Switch: RunAttributeChange(k, selection, field->sw); break;
        case userbase::EditKind::FlagRow: RunFlagEditor(k, selection, FlagRowOf(field->letter, field->on)); break;
    }
}

std::span<const FieldMenuItem> FieldMenuItems() { return kItems; }

const FieldMenuItem* RunFieldMenu(Kestrum& k, const Criterion& c) {
    ShowFieldMenu(k, c);
    int item = 0;
    for (;;) {
        const host::Key key = console::WaitKey(k, true);
        console::KeyClick(k);
        const Column column = item < kFirstRightItem ? kLeft : kRight;
        if (keys::IsCode(key, keys::Escape)) return nullptr;
        // Points into a static array, so the caller may keep the entry.
        if (keys::IsCode(key, keys::Enter)) return &kItems[item];
        if (key == keys::Down || key == keys::Up) {
            item = Step(column, item, key == keys::Down ? 1 : -1);
            // Redrawing the whole column plain wipes the old bar, so its former place need not be
            // remembered.
            DrawColumn(k, column);
            DrawItem(k, item, true);
            k.con.MOVETO(0, 0);
        } else if (key == keys::Left || key == keys::Right) {
            // Left and Right do the same: with two columns, either one moves the bar to the top of
            // the other.
            if (item < kFirstRightItem) {
                DrawColumn(k, kLeft);
                item = kFirstRightItem;
                DrawItem(k, item, true);
            } else {
                ShowFieldMenu(k, c);
                // Must match the entry that ShowFieldMenu has just highlighted.
                item = 0;
            }
        }
    }
}

}  // namespace kestrum::massedit
