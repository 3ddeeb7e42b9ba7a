// The numeric fields of the field menu: credits, pending, security, screen
// length, last DOB check, language and group. A new value is typed and
// written into every selected record; every selected user is counted.
#pragma once

#include <optional>
#include <string_view>

#include "lib/context.h"
#include "massedit/selection_scan.h"

namespace kestrum::massedit {

struct NumericField {
    int item;               // field-menu item
    std::string_view prompt;
    int offset;             // in the record
    int limitColumn;        // of the digit field
    long largest;           // the largest value accepted
    int bytes;              // stored width: 4 (a 32-bit number), 2 or 1
};

// The field of a field-menu item; nothing when the item is not numeric.
std::optional<NumericField> NumericFieldForItem(int item);

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field);

}  // namespace kestrum::massedit
