#include "massedit/numeric_change.h"

#include <optional>

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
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
    long count = 0;
    SelectionScan(
        k, selection,
        [&](const userbase::UserFile& file, long record) {
            const long at = userbase::RecordOffset(record, field.offset);
            if (field.bytes == 4) {
                userbase::WriteLong(k, file, at, static_cast<std::uint32_t>(*value));
            } else if (field.bytes == 2) {
                userbase::WriteWord(k, file, at, static_cast<std::uint16_t>(*value));
            } else {
                userbase::WriteByte(k, file, at, static_cast<std::uint8_t>(*value));
            }
            ++count;
            ShowChangedLine(k, file, record);
        },
        CloseCheck::Checked);
    ShowNumericEndLine(k, count);
    FinishChange(k, false);
}

}  // namespace kestrum::massedit
