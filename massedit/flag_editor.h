// The flag editor: for the selected users, turn one flag of a letter A-D on
// or off, or all eight at once. Every selected user is counted, also when
// its flags already stood as wanted (only a change is written). One flag is turned in the
// byte as the file holds it when it is stored, so the other seven stay as
// any other program left them.
#pragma once

#include <cstdint>

#include "lib/context.h"
#include "massedit/mass_change.h"
#include "massedit/selection_scan.h"

namespace kestrum::massedit {

// What a field-menu item 23-30 means: letter, byte and direction.
struct FlagRow {
    char letter;
    int offset;
    bool on;
};

// The row of a letter (A-D) and direction.
FlagRow FlagRowOf(char letter, bool on);

// The bits a change sets and clears in the flag byte; bit is 0-7 or
// console::kAllBits.
struct FlagBits {
    std::uint8_t set = 0;
    std::uint8_t clear = 0;
};
FlagBits FlagBitsOf(const FlagRow& row, int bit);

// The flag byte after the change.
std::uint8_t ChangedFlags(std::uint8_t byte, const FlagRow& row, int bit);

// The write of a flag (bit 0-7) or of all eight of a row.
FieldWrite FlagWrite(const FlagRow& row, int bit);

void RunFlagEditor(Kestrum& k, const Selection& selection, const FlagRow& row);

}  // namespace kestrum::massedit
