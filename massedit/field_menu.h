// The field menu: what to change for the selected users. Two columns with a
// light bar each, at columns 26 and 47. Each entry carries the change it
// runs: a numeric field, an attribute switch or a row of flags.
#pragma once

#include <span>
#include <string_view>

#include "lib/context.h"
#include "massedit/criterion.h"
#include "massedit/selection_scan.h"

namespace kestrum::massedit {

struct FieldMenuItem {
    int row;
    int col;
    std::string_view text;
    void (*change)(Kestrum& k, const Selection& selection);
};

// The entries, the left column first, in light-bar order.
std::span<const FieldMenuItem> FieldMenuItems();

// The entry chosen with Enter, or nothing for Escape.
const FieldMenuItem* RunFieldMenu(Kestrum& k, const Criterion& c);

}  // namespace kestrum::massedit
