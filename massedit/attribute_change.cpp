#include "massedit/attribute_change.h"

#include "massedit/status_lines.h"
#include "massedit/user_file_change.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

std::optional<std::uint8_t> SwitchedByte(std::uint8_t byte, std::uint8_t mask, console::Switch choice) {
    const bool set = (byte & mask) != 0;
    switch (choice) {
        case console::Switch::On:
            if (set) return std::nullopt;
            break;
        case console::Switch::Off:
            if (!set) return std::nullopt;
            break;
        case console::Switch::Toggle: break;
    }
    return static_cast<std::uint8_t>(byte ^ mask);
}

void RunAttributeChange(Kestrum& k, const Selection& selection, userbase::AttributeSwitch sw) {
    const auto choice = console::SwitchSelector(k, " Turn Flag On or OFF ");
    if (!choice) return;
    const char* turned = *choice == console::Switch::On ? " on" : *choice == console::Switch::Off ? " off" : " toggled";
    auto change = UserFileChange::Begin(k, Describe(selection) + turned);
    if (!change) return;
    ClearStatusRow(k);
    long count = 0;
    SelectionScan(
        k, selection,
        [&](const userbase::UserFile& file, long record) {
            // "Changed " stands for every selected user; the name only for
            // those written, so row 23 keeps the last name written.
            k.con.MOVETO(23, 0);
            k.con.SETCOLOR(15, 0);
            k.con.PUTSTR("Changed ");
            const long at = userbase::RecordOffset(record, sw.offset);
            const auto changed = SwitchedByte(userbase::ReadByte(k, file, at), sw.mask, *choice);
            if (!changed) return;
            ++count;
            change->write(file, record, sw.offset, &*changed, 1);
            userbase::DrawName(k, file, userbase::RecordOffset(record, userbase::UserRecord::name));
        },
        CloseCheck::Unchecked, [&] { change->storePending(); });
    change->end(count);
    ShowSwitchEndLine(k, count);
    FinishChange(k, true);
}

}  // namespace kestrum::massedit
