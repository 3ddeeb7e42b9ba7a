// The sixteen attribute switches: turned ON, OFF or TOGGLEd for the
// selected users. Only users whose bit really changes are written, shown
// and counted.
#pragma once

#include <cstdint>
#include <optional>

#include "console/ui/widgets.h"
#include "lib/context.h"
#include "massedit/mass_change.h"
#include "massedit/selection_scan.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

// The byte after the switch, or nothing when the bit already stands as
// wanted. Only the masked bit can differ.
std::optional<std::uint8_t> SwitchedByte(std::uint8_t byte, std::uint8_t mask, console::Switch choice);

// The write that turns the switch of a user as asked: none when it already
// stands so.
FieldWrites SwitchWrites(const RecordBytes& user, userbase::AttributeSwitch sw, console::Switch choice);

void RunAttributeChange(Kestrum& k, const Selection& selection, userbase::AttributeSwitch sw);

}  // namespace kestrum::massedit
