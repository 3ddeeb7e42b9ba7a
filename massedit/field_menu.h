// The field menu: what to change for the selected users. Two columns with a
// light bar each, at columns 26 and 47; its entries are the field table's,
// each at its place, and each runs the change of its kind: a numeric field,
// an attribute switch or a row of flags.
#pragma once

#include <span>
#include <string_view>

#include "lib/context.h"
#include "massedit/criterion.h"
#include "massedit/selection_scan.h"
#include "userbase/field_table.h"

namespace kestrum::massedit {

struct FieldMenuItem {
    const userbase::EditableField* field = nullptr;
    std::string_view text;  // the field's menu text, which the journal names the change by

    void change(Kestrum& k, const Selection& selection) const;
};

// The entries in light-bar order: the left column top to bottom, then the
// right.
std::span<const FieldMenuItem> FieldMenuItems();

// The entry chosen with Enter, or nothing for Escape.
const FieldMenuItem* RunFieldMenu(Kestrum& k, const Criterion& c);

}  // namespace kestrum::massedit
