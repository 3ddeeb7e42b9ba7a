/*
 * Sends an item of the security menu to the code that carries it out. An index that has a
 * criterion goes through RunSelectionChange, which asks for the value first and the field second,
 * then picks the change by field item. If either question gives no answer, it returns with nothing
 * changed.
 */
#include "massedit/security_actions.h"

#include "massedit/all_users_flags.h"
#include "massedit/attribute_change.h"
#include "massedit/field_menu.h"
#include "massedit/flag_editor.h"
#include "massedit/numeric_change.h"
#include "massedit/restore.h"
#include "massedit/value_entry.h"

namespace kestrum::massedit {

namespace {

// Two numberings meet here, which is why 3 appears twice: the first three constants are items of
// the security menu, the two attribute ones items of the field menu.
constexpr int kRestoreItem = 3;
constexpr int kAllFlagsOnItem = 7;
constexpr int kAllFlagsOffItem = 8;
constexpr int kFirstAttributeItem = 3;
constexpr int kLastAttributeItem = 18;

void RunSelectionChange(Kestrum& k, const Criterion& criterion) {
    const auto value = EnterSelectionValue(k, criterion);
    if (!value) return;
    const Selection selection{criterion, *value};
    const auto item = RunFieldMenu(k, criterion);
    if (!item) return;
    if (const auto field = NumericFieldForItem(*item)) {
        RunNumericChange(k, selection, *field);
    } else if (*item >= kFirstAttributeItem && *item <= kLastAttributeItem) {
        // Attributes are numbered from 0, so field item 5 becomes attribute 2.
        RunAttributeChange(k, selection, *item - kFirstAttributeItem);
    } else {
        RunFlagEditor(k, selection, *item);
    }
}

}  // namespace

void RunSecurityItem(Kestrum& k, int index) {
    if (const auto criterion = CriterionForItem(index)) {
        RunSelectionChange(k, *criterion);
    } else if (index == kRestoreItem) {
        RestoreUserFile(k);
    } else if (index == kAllFlagsOnItem || index == kAllFlagsOffItem) {
        // The comparison doubles as the direction: item 7 passes true for on, item 8 passes false
        // for off.
        RunAllUsersFlags(k, index == kAllFlagsOnItem);
    }
}

}  // namespace kestrum::massedit
