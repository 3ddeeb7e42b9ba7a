// A numeric field of the field menu (credits, pending, security, screen
// length, last DOB check, language, group): a new value is typed and
// written into every selected record; every selected user is counted.
#pragma once

#include "lib/context.h"
#include "massedit/selection_scan.h"
#include "userbase/field_table.h"

namespace kestrum::massedit {

// A numeric field of the field table: its prompt, offset, digits, largest
// value and stored width. Credits and pending are stored as 32-bit numbers:
// all four bytes are written, or a balance above 65535 or in debit would
// keep its high word and come out as a different number.
using NumericField = userbase::NumberField;

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field);

}  // namespace kestrum::massedit
