#include "massedit/numeric_change.h"

#include <optional>

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
#include "massedit/user_file_change.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {

// The prompt and digit field, until a value in range or Escape.
std::optional<long> EnterNewValue(Kestrum& k, const NumericField& field) {
    for (;;) {
        k.con.SETCOLOR(10, 8);
        k.con.MOVETO(3, 2);
        k.con.PUTSTR(field.prompt);
        k.con.MOVETO(5, 2);
        k.con.PUTSTR(text::Spaces(17));
        const auto typed = console::DigitField(k, 9, field.limitColumn);
        if (!typed) return std::nullopt;
        ClearStatusRow(k);
        const long value = console::DigitFieldValue(*typed);
        if (value <= field.largest) return value;
    }
}

}  // namespace

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field) {
    const auto value = EnterNewValue(k, field);
    if (!value) return;
    auto change = UserFileChange::Begin(k, Describe(selection) + " = " + std::to_string(*value));
    if (!change) return;
    // Stored low byte first, in the field's width (the high bytes of a
    // 32-bit number are 0).
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*value) >> (8 * i));
    long count = 0;
    SelectionScan(
        k, selection,
        [&](const userbase::UserFile& file, long record) {
            change->write(file, record, field.offset, bytes, field.bytes);
            ++count;
            ShowChangedLine(k, file, record);
        },
        CloseCheck::Checked, [&] { change->storePending(); });
    change->end(count);
    ShowNumericEndLine(k, count);
    FinishChange(k, false);
}

}  // namespace kestrum::massedit
