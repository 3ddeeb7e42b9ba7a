#include "massedit/numeric_change.h"

#include <array>

#include "console/ui/widgets.h"
#include "massedit/status_lines.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

namespace R = userbase::UserRecord;

// Screen length and group are bounded by their digits; the others by what
// the entry field takes. Credits and pending are stored as 32-bit numbers:
// all four bytes are written, or a balance above 65535 or in debit would
// keep its high word and come out as a different number.
constexpr std::array<NumericField, 7> kFields{{
    {0, "  Enter NEW Credits  ", R::credits, 15, 65535, 4},
    {1, "  Enter NEW Pending  ", R::pending, 15, 65535, 4},
    {2, "  Enter NEW Security ", R::security, 15, 65535, 2},
    {19, " Enter NEW Scrn Lgth ", R::screenLength, 12, 99, 2},
    {20, " Enter Last DOB Check", R::lastDobCheck, 13, 255, 1},
    {21, " Enter NEW Language  ", R::language, 13, 255, 1},
    {22, " Enter NEW Group     ", R::group, 13, 999, 2},
}};

// The prompt and digit field, until a value in range or Escape.
std::optional<long> EnterNewValue(Kestrum& k, const NumericField& field) {
    for (;;) {
        k.con.SETCOLOR(10, 8);
        k.con.MOVETO(3, 2);
        k.con.PUTSTR(field.prompt);
        k.con.MOVETO(5, 2);
        k.con.PUTSTR(text::spaces(17));
        const auto typed = console::DigitField(k, 9, field.limitColumn);
        if (!typed) return std::nullopt;
        ClearStatusRow(k);
        const long value = console::DigitFieldValue(*typed);
        if (value <= field.largest) return value;
    }
}

}  // namespace

std::optional<NumericField> NumericFieldForItem(int item) {
    for (const auto& f : kFields) {
        if (f.item == item) return f;
    }
    return std::nullopt;
}

void RunNumericChange(Kestrum& k, const Selection& selection, const NumericField& field) {
    const auto value = EnterNewValue(k, field);
    if (!value) return;
    long count = 0;
    SelectionScan(
        k, selection,
        [&](long record) {
            const long at = userbase::recordOffset(record, field.offset);
            if (field.bytes == 4) {
                userbase::WriteLong(k, at, static_cast<std::uint32_t>(*value));
            } else if (field.bytes == 2) {
                userbase::WriteWord(k, at, static_cast<std::uint16_t>(*value));
            } else {
                userbase::WriteByte(k, at, static_cast<std::uint8_t>(*value));
            }
            ++count;
            ShowChangedLine(k);
        },
        CloseCheck::Checked);
    ShowNumericEndLine(k, count);
    FinishChange(k, false);
}

}  // namespace kestrum::massedit
